// Mobile users, of one counter or all, by search.
import { paged_list } from '../paged_list.js';

export function render() {
  const list = paged_list({
    title: 'Mobile users',
    path: '/admin/list/mobile_users',
    filters: [
      { name: 'username', label: 'Counter user name' },
      { name: 'search', label: 'Name or user name' },
    ],
    columns: 'auto',
    csv: true,
  });
  list.reload(1);
  return list.node;
}
