// The audit log: every admin call, by range, admin and action, with the CSV.
import { paged_list } from '../paged_list.js';
import { date_text, shift_date } from '../../rules/dates.js';

export function render() {
  const today = date_text(new Date());
  const list = paged_list({
    title: 'Audit log',
    path: '/admin/audit',
    filters: [
      { name: 'from', label: 'From', type: 'date', value: shift_date(today, -6) },
      { name: 'to', label: 'To', type: 'date', value: today },
      { name: 'admin', label: 'Admin' },
      { name: 'action', label: 'Action' },
    ],
    columns: [
      { key: 'at', label: 'At' },
      { key: 'admin', label: 'Admin' },
      { key: 'role', label: 'Role' },
      { key: 'action', label: 'Action' },
      { key: 'outcome', label: 'Outcome' },
      { key: 'detail', label: 'Detail' },
      { key: 'request_digest', label: 'Request digest', format: (digest) => String(digest ?? '').slice(0, 12) },
    ],
    csv: true,
  });
  list.reload(1);
  return list.node;
}
