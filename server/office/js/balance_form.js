// Crediting or debiting a counter's balance: a money action, sent with a
// request key kept until the server answers, so a retry is applied once.
import { post_money_action } from './actions.js';
import { input, select } from './dom.js';
import { request_form } from './request_form.js';
import { balance_request } from '../rules/form_requests.js';
import { format_rupees } from '../rules/money.js';

const MOVES = [
  ['credit', 'Credit'],
  ['debit', 'Debit'],
];

// after(data): the counter's balance changed (data.balance, as it now is).
export function balance_form(username, after) {
  const type = select(MOVES);
  const amount = input({ inputmode: 'decimal', autocomplete: 'off', class: 'office-input w-32' });
  const form = request_form({
    title: `Balance of ${username}`,
    fields: [
      ['type', 'Credit or debit', type],
      ['amount', 'Amount (rupees)', amount],
      ['remarks', 'Remarks', input({ maxlength: 200, autocomplete: 'off' })],
    ],
    check: (values) => balance_request({ ...values, username }),
    send: (request) => post_money_action('/admin/balance', request),
    button: 'Credit',
    keep: ['type'],
    done: (data, request) =>
      `${request.type === 'credit' ? 'Credited' : 'Debited'} ${format_rupees(request.amount)}; ` +
      `the balance of ${username} is ${format_rupees(data.balance)}.`,
    after: (data) => {
      show_move();
      after(data);
    },
  });
  // The button names the move it makes (the choice is locked while a move
  // is out).
  const show_move = () => (form.button.textContent = MOVES.find(([value]) => value === type.value)[1]);
  type.addEventListener('change', show_move);
  return form;
}
