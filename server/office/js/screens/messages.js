// Messages to the counters: to every counter (kept in their message box
// and sent live), or live to the terminals of one counter.
import { post } from '../api.js';
import { input } from '../dom.js';
import { request_form } from '../request_form.js';
import { message_request } from '../../rules/form_requests.js';

export function render() {
  return request_form({
    title: 'Send a message',
    fields: [
      ['message', 'Message', input({ maxlength: 500, autocomplete: 'off', class: 'office-input w-96' })],
      ['username', 'To the counter (user name; empty: every counter)', input({ maxlength: 40, autocomplete: 'off' })],
    ],
    check: message_request,
    send: (request) => post('/admin/messages', request),
    button: 'Send message',
    done: (_data, request) =>
      request.username ? `Message sent to ${request.username}.` : 'Message sent to every counter.',
  }).node;
}
