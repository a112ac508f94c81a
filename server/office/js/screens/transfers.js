// Transfers awaiting a decision.
import { decision_list } from '../decision_list.js';

export function render() {
  return decision_list({
    title: 'Transfers',
    list_path: '/admin/list/transfers',
    decide_path: '/admin/transfers',
    id_field: 'transfer_id',
  });
}
