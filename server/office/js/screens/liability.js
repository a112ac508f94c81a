// Wins owed: winning tickets not yet claimed.
import { paged_list } from '../paged_list.js';

export function render() {
  const list = paged_list({
    title: 'Liability',
    path: '/admin/reports/liability',
    paged: false,
    columns: [
      { key: 'ticket_id', label: 'Ticket' },
      { key: 'counter', label: 'Counter' },
      { key: 'market', label: 'Market' },
      { key: 'round_date', label: 'Day' },
      { key: 'win_amount', label: 'Win', format: 'money' },
    ],
    totals: ['win_amount'],
    csv: true,
  });
  list.reload(1);
  return list.node;
}
