// A list of requests awaiting the office's decision (transfers,
// withdrawals): by status, pending first, each pending one accepted or
// rejected.
import { post } from './api.js';
import { run_action } from './actions.js';
import { element } from './dom.js';
import { paged_list } from './paged_list.js';

// id_field: the field naming a request in its row and in the decision.
export function decision_list({ title, list_path, decide_path, id_field }) {
  const list = paged_list({
    title,
    path: list_path,
    filters: [
      {
        name: 'status',
        label: 'Status',
        type: 'select',
        options: [
          ['pending', 'Pending'],
          ['accepted', 'Accepted'],
          ['rejected', 'Rejected'],
        ],
      },
    ],
    columns: 'auto',
    csv: true,
    row_actions: (row, reload, notice) => {
      if (row.status !== undefined && row.status !== 'pending') return null;
      const id = row[id_field] ?? row.id;
      return ['accepted', 'rejected'].map((status) => {
        const button = element(
          'button',
          { class: 'office-button mr-1', type: 'button' },
          status === 'accepted' ? 'Accept' : 'Reject',
        );
        button.addEventListener('click', async () => {
          const done = await run_action(
            button,
            notice,
            () => post(decide_path, { [id_field]: id, status }),
            `Request ${id} ${status}.`,
          );
          if (done) reload();
        });
        return button;
      });
    },
  });
  list.reload(1);
  return list.node;
}
