// Tickets by id, by counter or by draw; an operator voids an open ticket
// (a money action, sent with a request key).
import { post_money_action, run_action } from '../actions.js';
import { element } from '../dom.js';
import { paged_list } from '../paged_list.js';

export function render(admin) {
  const list = paged_list({
    title: 'Tickets',
    path: '/admin/list/tickets',
    filters: [
      { name: 'ticket_id', label: 'Ticket' },
      { name: 'username', label: 'Counter user name' },
      { name: 'game_id', label: 'Draw', numeric: true },
      { name: 'round_date', label: 'Day of the draw', type: 'date' },
    ],
    columns: [
      { key: 'ticket_id', label: 'Ticket' },
      { key: 'counter', label: 'Counter' },
      { key: 'username', label: 'Player' },
      { key: 'market', label: 'Market' },
      {
        key: 'draws',
        label: 'Draws',
        format: (draws) => (Array.isArray(draws) ? draws.join(', ') : String(draws ?? '')),
      },
      { key: 'amount', label: 'Stake', format: 'money' },
      { key: 'win_amount', label: 'Win', format: 'money' },
      { key: 'status', label: 'Status' },
      { key: 'bid_date_time', label: 'Placed' },
    ],
    row_actions:
      admin.role === 'operator'
        ? (row, reload, notice) => {
            if (row.status !== 'open') return null;
            const button = element('button', { class: 'office-button', type: 'button' }, 'Void');
            button.addEventListener('click', async () => {
              if (!window.confirm(`Void ticket ${row.ticket_id} and refund its stake?`)) return;
              const done = await run_action(
                button,
                notice,
                () => post_money_action('/admin/ticket/void', { ticket_id: row.ticket_id }),
                `Ticket ${row.ticket_id} is void.`,
              );
              if (done) reload();
            });
            return button;
          }
        : undefined,
  });
  return list.node;
}
