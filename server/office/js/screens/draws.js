// Draws of a market by day; an operator takes a draw off the schedule from
// a day on.
import { post } from '../api.js';
import { run_action } from '../actions.js';
import { element, input } from '../dom.js';
import { market_choice } from '../market_choice.js';
import { paged_list } from '../paged_list.js';
import { date_text, shift_date } from '../../rules/dates.js';
import { draw_status_label } from '../../rules/draw_status.js';
import { result_text } from '../../rules/result_panes.js';

export function render(admin) {
  const market = market_choice({ any: true });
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
  return list.node;
}
