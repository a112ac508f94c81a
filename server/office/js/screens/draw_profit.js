// Profit and loss of each draw over a range, of one market or all.
import { market_choice } from '../market_choice.js';
import { paged_list } from '../paged_list.js';
import { date_text, shift_date } from '../../rules/dates.js';

export function render() {
  const today = date_text(new Date());
  const market = market_choice({ any: true });
  const list = paged_list({
    title: 'Profit per draw',
    path: '/admin/reports/draw_profit',
    paged: false,
    filters: [
      { name: 'from', label: 'From', type: 'date', value: shift_date(today, -6) },
      { name: 'to', label: 'To', type: 'date', value: today },
      { name: 'market_id', label: 'Market', control: market.control, numeric: true },
    ],
    columns: [
      { key: 'round_date', label: 'Day' },
      { key: 'market', label: 'Market' },
      { key: 'game_id', label: 'Draw' },
      { key: 'round_end', label: 'Ends' },
      { key: 'sales', label: 'Sales', format: 'money' },
      { key: 'wins', label: 'Wins', format: 'money' },
      { key: 'commission', label: 'Commission', format: 'money' },
      { key: 'profit', label: 'Profit', format: 'money' },
    ],
    totals: ['sales', 'wins', 'commission', 'profit'],
    csv: true,
  });
  market.loaded.then(() => list.reload(1));
  return list.node;
}
