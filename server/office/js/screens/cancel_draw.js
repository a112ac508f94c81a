// Cancelling a draw: its tickets are refunded. A money action, sent with a
// request key.
import { post_money_action, run_action } from '../actions.js';
import { draw_day } from '../draw_day.js';
import { element } from '../dom.js';
import { notice_area } from '../notice.js';
import { draw_actions } from '../../rules/draw_status.js';

export function render() {
  const notice = notice_area();
  const draws = draw_day((draw, round_date, reload) => {
    if (!draw_actions(draw.status).cancel) return null;
    const button = element('button', { class: 'office-button', type: 'button' }, 'Cancel draw');
    button.addEventListener('click', async () => {
      if (
        !window.confirm(
          `Cancel the draw ${draw.round_start}–${draw.round_end} of ${round_date} and refund its tickets?`,
        )
      )
        return;
      const done = await run_action(
        button,
        notice,
        () => post_money_action('/admin/draw/cancel', { game_id: draw.game_id, round_date }),
        'The draw is cancelled and its tickets refunded.',
      );
      if (done) reload();
    });
    return button;
  });
  return element('div', { class: 'flex flex-col gap-3' }, notice, draws.node);
}
