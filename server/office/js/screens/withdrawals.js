// Withdrawals awaiting a decision.
import { decision_list } from '../decision_list.js';

export function render() {
  return decision_list({
    title: 'Withdrawals',
    list_path: '/admin/list/withdrawals',
    decide_path: '/admin/withdrawals',
    id_field: 'withdrawal_id',
  });
}
