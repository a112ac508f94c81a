// Draws of a market by day. An operator adds a draw to a market's daily
// schedule from a day on, and takes one off the schedule from a day on.
import { post } from '../api.js';
import { run_action } from '../actions.js';
import { element, input } from '../dom.js';
import { market_choice } from '../market_choice.js';
import { paged_list } from '../paged_list.js';
import { request_form } from '../request_form.js';
import { date_text, shift_date } from '../../rules/dates.js';
import { draw_status_label } from '../../rules/draw_status.js';
import { draw_request } from '../../rules/form_requests.js';
import { result_text } from '../../rules/result_panes.js';

function new_draw_form(today, added) {
  const market = market_choice();
  const time = (placeholder) => input({ placeholder, maxlength: 8, autocomplete: 'off', class: 'office-input w-28' });
  const kind = () => input({ maxlength: 8, autocomplete: 'off', class: 'office-input w-20' });
  const form = request_form({
    title: 'Add a draw',
    fields: [
      ['market_id', 'Market', market.control],
      ['round_start', 'Round start (HH:mm:ss)', time('14:30:00')],
      ['round_end', 'Round end (HH:mm:ss)', time('14:45:00')],
      ['m_type', 'm_type', kind()],
      ['o_type', 'o_type', kind()],
      ['from_date', 'Held from', input({ type: 'date', value: today })],
    ],
    check: draw_request,
    send: (request) => post('/admin/games', request),
    button: 'Add draw',
    keep: ['market_id', 'from_date'],
    done: (data, request) =>
      `Draw ${data.game_id} added: ${data.round_start}–${data.round_end} every day` +
      (request.from_date ? ` from ${request.from_date}.` : '.'),
    after: (_data, request) => added(request),
  });
  return element(
    'div',
    {},
    form.node,
    element(
      'p',
      { class: 'text-xs text-gray-500' },
      'm_type "b" and o_type "o" on the first draw of a market close its jodi bets when that draw ends; ' +
        'leave both empty otherwise.',
    ),
  );
}

export function render(admin) {
  // The server lists the draws of one market at a time.
  const market = market_choice();
  const today = date_text(new Date());
  const list = paged_list({
    title: 'Draws',
    path: '/admin/list/draws',
    filters: [
      { name: 'market_id', label: 'Market', control: market.control, numeric: true },
      { name: 'date', label: 'Day', type: 'date', value: today },
    ],
    columns: [
      { key: 'game_id', label: 'Draw' },
      { key: 'market', label: 'Market' },
      { key: 'round_start', label: 'Starts' },
      { key: 'round_end', label: 'Ends' },
      { key: 'status', label: 'Status', format: draw_status_label },
      { key: 'result', label: 'Result', format: result_text },
    ],
    row_actions:
      admin.role === 'operator'
        ? (row, reload, notice) => {
            const from = input({ type: 'date', value: shift_date(today, 1), class: 'office-input' });
            const remove = element('button', { class: 'office-button', type: 'button' }, 'Remove from');
            remove.addEventListener('click', async () => {
              const done = await run_action(
                remove,
                notice,
                () => post('/admin/draw/remove', { game_id: row.game_id, from_date: from.value }),
                `Draw ${row.game_id} is off the schedule from ${from.value}.`,
              );
              if (done) reload();
            });
            return [remove, ' ', from];
          }
        : undefined,
  });
  market.loaded.then(() => list.reload(1));
  // The list turns to the market's draws on the draw's first day.
  const added = (request) => {
    list.controls.market_id.value = String(request.market_id);
    list.controls.date.value = request.from_date && request.from_date > today ? request.from_date : today;
    list.reload(1);
  };
  return element(
    'div',
    { class: 'flex flex-col gap-6' },
    admin.role === 'operator' ? new_draw_form(today, added) : null,
    list.node,
  );
}
