// The draws of a market on a day, each with a button for what the screen
// does with a draw (choose it for a result, cancel it).
import { get } from './api.js';
import { element, field, input, replace_children } from './dom.js';
import { market_choice } from './market_choice.js';
import { show_error, notice_area, clear_notice } from './notice.js';
import { date_text } from '../rules/dates.js';
import { draw_status_label } from '../rules/draw_status.js';
import { result_text } from '../rules/result_panes.js';

// draw_button(draw, round_date, reload) -> a node for the draw's row, or null.
export function draw_day(draw_button) {
  const market = market_choice();
  const day = input({ type: 'date', name: 'date', value: date_text(new Date()) });
  const notice = notice_area();
  const body = element('tbody');
  // Lists asked for so far: an answer that comes after a later ask is not
  // shown (it may be another market's or day's).
  let lists_asked = 0;

  async function reload() {
    const asked = ++lists_asked;
    clear_notice(notice);
    try {
      const round_date = day.value;
      const data = await get('/admin/list/draws', {
        market_id: Number(market.control.value),
        date: round_date,
        page: 1,
        page_size: 100,
      });
      if (asked !== lists_asked) return;
      replace_children(
        body,
        (data.rows || []).map((draw) =>
          element(
            'tr',
            { 'data-game-id': draw.game_id },
            element('td', {}, `${draw.round_start}–${draw.round_end}`),
            element('td', {}, draw_status_label(draw.status)),
            element('td', { class: 'font-mono' }, result_text(draw.result)),
            element('td', {}, draw_button(draw, round_date, reload)),
          ),
        ),
      );
    } catch (error) {
      if (asked === lists_asked) show_error(notice, error.message);
    }
  }

  const node = element(
    'div',
    { class: 'flex flex-col gap-3' },
    element(
      'form',
      { class: 'flex items-end gap-3', onsubmit: (event) => (event.preventDefault(), reload()) },
      field('Market', market.control),
      field('Day', day),
      element('button', { class: 'office-button-primary', type: 'submit', 'data-show-draws': '' }, 'Show draws'),
    ),
    notice,
    element(
      'table',
      { class: 'office-table', 'data-draws': '' },
      element(
        'thead',
        {},
        element(
          'tr',
          {},
          ['Draw', 'Status', 'Result', ''].map((label) => element('th', {}, label)),
        ),
      ),
      body,
    ),
  );
  market.loaded.then(reload, (error) => show_error(notice, error.message));
  return { node, reload };
}
