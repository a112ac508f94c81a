// Declaring and correcting results: the draws of a market's day, the chosen
// draw's exposure, and its panes entered with the result they make shown
// before it is sent.
import { post } from '../api.js';
import { run_action } from '../actions.js';
import { draw_day } from '../draw_day.js';
import { element, field, input, replace_children } from '../dom.js';
import { exposure_view } from '../exposure_view.js';
import { notice_area, show_error } from '../notice.js';
import { draw_actions } from '../../rules/draw_status.js';
import { result_of_panes, result_text } from '../../rules/result_panes.js';

export function render() {
  const chosen_area = element('div', { class: 'flex flex-col gap-3' });
  const draws = draw_day((draw, round_date, reload) => {
    const actions = draw_actions(draw.status);
    if (!actions.declare && !actions.correct) return null;
    return element(
      'button',
      { class: 'office-button', type: 'button', onclick: () => choose(draw, round_date, reload) },
      actions.declare ? 'Declare…' : 'Correct…',
    );
  });

  async function choose(draw, round_date, reload) {
    const actions = draw_actions(draw.status);
    const notice = notice_area();
    const open_pane = input({
      name: 'triple',
      maxlength: 3,
      inputmode: 'numeric',
      class: 'office-input w-20 font-mono',
    });
    const close_pane = input({
      name: 'triple2',
      maxlength: 3,
      inputmode: 'numeric',
      class: 'office-input w-20 font-mono',
    });
    const preview = element('span', { class: 'font-mono text-lg', 'data-preview': '' });
    const update_preview = () => {
      const made = result_of_panes(open_pane.value, close_pane.value);
      preview.textContent = made.result ? result_text(made.result) : '';
    };
    open_pane.addEventListener('input', update_preview);
    close_pane.addEventListener('input', update_preview);
    if (draw.result) {
      open_pane.value = draw.result.triple || '';
      close_pane.value = draw.result.triple2 || '';
      update_preview();
    }
    const send = element(
      'button',
      { class: 'office-button-primary', type: 'submit', 'data-send-result': '' },
      actions.declare ? 'Declare result' : 'Correct result',
    );
    const form = element(
      'form',
      {
        class: 'flex items-end gap-3',
        onsubmit: async (event) => {
          event.preventDefault();
          const made = result_of_panes(open_pane.value, close_pane.value);
          if (made.error) return show_error(notice, made.error);
          const request = { game_id: draw.game_id, round_date, triple: made.result.triple };
          if (made.result.triple2) request.triple2 = made.result.triple2;
          const path = actions.declare ? '/admin/results' : '/admin/results/correct';
          const done = await run_action(
            send,
            notice,
            () => post(path, request),
            `Result ${result_text(made.result)} ${actions.declare ? 'declared' : 'corrected'}.`,
          );
          if (done) reload();
        },
      },
      field('Open pane', open_pane),
      field('Close pane', close_pane),
      element('span', { class: 'pb-1' }, 'Result: ', preview),
      send,
    );
    replace_children(
      chosen_area,
      element(
        'h3',
        { class: 'font-semibold' },
        `Draw ${draw.round_start}–${draw.round_end} of ${draw.market} on ${round_date}`,
      ),
      form,
      notice,
      element('p', { class: 'text-gray-500' }, 'Loading the exposure…'),
    );
    try {
      chosen_area.lastChild.replaceWith(await exposure_view(draw.game_id, round_date));
    } catch (error) {
      chosen_area.lastChild.replaceWith(element('p', { class: 'office-notice-error' }, error.message));
    }
  }

  return element('div', { class: 'flex flex-col gap-6' }, draws.node, chosen_area);
}
