// Admins of the office: an operator creates one, an operator or a clerk.
import { post } from '../api.js';
import { input, select } from '../dom.js';
import { request_form } from '../request_form.js';
import { admin_request } from '../../rules/form_requests.js';

const ROLES = [
  ['clerk', 'Clerk: results, messages, transfers and withdrawals, lists and reports'],
  ['operator', 'Operator: everything, money and settings too'],
];

export function render() {
  return request_form({
    title: 'New admin',
    fields: [
      ['username', 'User name', input({ maxlength: 40, autocomplete: 'off' })],
      ['name', 'Name', input({ maxlength: 100, autocomplete: 'off' })],
      ['password', 'Password', input({ type: 'password', autocomplete: 'new-password' })],
      ['role', 'Role', select(ROLES)],
    ],
    check: admin_request,
    send: (request) => post('/admin/admins', request),
    button: 'Create admin',
    done: (_data, request) => `${request.name} (${request.username}) may log in as ${request.role}.`,
  }).node;
}
