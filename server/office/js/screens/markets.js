// Markets: the bet lock of each and whether it is closed today. An operator
// creates markets, sets a market's bet lock and closes or reopens today's
// draws.
import { post } from '../api.js';
import { run_action } from '../actions.js';
import { element, input } from '../dom.js';
import { paged_list } from '../paged_list.js';
import { request_form } from '../request_form.js';
import { date_text } from '../../rules/dates.js';
import { market_request } from '../../rules/form_requests.js';

function new_market_form(created) {
  return request_form({
    title: 'New market',
    fields: [
      ['name', 'Name', input({ maxlength: 100, autocomplete: 'off' })],
      ['bet_lock_time', 'Bet lock (minutes before each draw ends)', input({ type: 'number', min: 0, max: 1440 })],
      ['is_fixed', 'The fixed market', input({ type: 'checkbox', class: 'h-4 w-4' })],
    ],
    check: market_request,
    send: (request) => post('/admin/markets', request),
    button: 'Create market',
    done: (data, request) =>
      `Market ${request.name} created (id ${data.market_id}); add its draws on the Draws screen.`,
    after: created,
  });
}

export function render(admin) {
  const operator = admin.role === 'operator';
  const list = paged_list({
    title: 'Markets',
    path: '/admin/list/markets',
    columns: [
      { key: 'id', label: 'Id' },
      { key: 'name', label: 'Name' },
      { key: 'bet_lock_time', label: 'Bet lock (minutes)' },
      { key: 'is_fixed', label: 'Fixed', format: 'yes_no' },
      { key: 'closed_today', label: 'Closed today', format: 'yes_no' },
    ],
    csv: true,
    row_actions: operator
      ? (row, reload, notice) => {
          const minutes = input({ type: 'number', min: 0, value: row.bet_lock_time, class: 'office-input w-20' });
          const save = element('button', { class: 'office-button', type: 'button' }, 'Set lock');
          save.addEventListener('click', async () => {
            const done = await run_action(
              save,
              notice,
              () => post('/admin/market/bet_lock', { market_id: row.id, bet_lock_time: Number(minutes.value) }),
              `${row.name} locks bets ${minutes.value} minutes before each draw.`,
            );
            if (done) reload();
          });
          const close = element(
            'button',
            { class: 'office-button', type: 'button' },
            row.closed_today ? 'Reopen today' : 'Close today',
          );
          close.addEventListener('click', async () => {
            const request = { market_id: row.id, date: date_text(new Date()), closed: !row.closed_today };
            const done = await run_action(
              close,
              notice,
              () => post('/admin/market/close_day', request),
              `${row.name} is ${row.closed_today ? 'open' : 'closed'} today.`,
            );
            if (done) reload();
          });
          return [minutes, ' ', save, ' ', close];
        }
      : undefined,
  });
  list.reload(1);
  return element(
    'div',
    { class: 'flex flex-col gap-6' },
    operator ? new_market_form(() => list.reload(1)).node : null,
    list.node,
  );
}
