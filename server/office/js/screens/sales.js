// Sales by counter, market or day over a range, with totals and the CSV.
import { paged_list } from '../paged_list.js';
import { date_text, shift_date } from '../../rules/dates.js';

export function render() {
  const today = date_text(new Date());
  const list = paged_list({
    title: 'Sales',
    path: '/admin/reports/sales',
    paged: false,
    filters: [
      { name: 'from', label: 'From', type: 'date', value: shift_date(today, -6) },
      { name: 'to', label: 'To', type: 'date', value: today },
      {
        name: 'by',
        label: 'By',
        type: 'select',
        options: [
          ['day', 'Day'],
          ['counter', 'Counter'],
          ['market', 'Market'],
        ],
      },
    ],
    columns: 'auto',
    totals: ['tickets', 'sales', 'wins_paid', 'commission', 'net'],
    csv: true,
  });
  list.reload(1);
  return list.node;
}
