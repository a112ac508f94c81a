// Action buttons: while an action runs its button shows that it works and
// cannot be pressed again; a refusal shows the server's message. Money
// actions carry a request key kept until the server answers, so a retry
// after a lost answer is applied once.
import { post, Refused } from './api.js';
import { show_done, show_error, clear_notice } from './notice.js';
import { PendingKeys, outcome_unknown } from '../rules/request_keys.js';

const pending_keys = new PendingKeys(() => crypto.randomUUID());

// Runs `work` for a button press; resolves with its result (true when it
// gave none), or null when it was refused (the message shown in `notice`)
// or the button was busy.
export async function run_action(button, notice, work, done_message) {
  if (button.disabled) return null;
  const label = button.textContent;
  button.disabled = true;
  button.setAttribute('aria-busy', 'true');
  button.textContent = 'Working…';
  clear_notice(notice);
  try {
    const result = await work();
    if (done_message) show_done(notice, typeof done_message === 'function' ? done_message(result) : done_message);
    return result ?? true;
  } catch (error) {
    show_error(notice, error instanceof Refused ? error.message : String(error.message || error));
    return null;
  } finally {
    button.textContent = label;
    button.disabled = false;
    button.removeAttribute('aria-busy');
  }
}

// POSTs a money action with its request key: the same request sent again
// while unanswered goes with the same key.
export async function post_money_action(path, request) {
  const request_key = pending_keys.key_for(path, request);
  try {
    const data = await post(path, { ...request, request_key });
    pending_keys.answered(path, request);
    return data;
  } catch (error) {
    if (!(error instanceof Refused) || !outcome_unknown(error.status)) pending_keys.answered(path, request);
    throw error;
  }
}
