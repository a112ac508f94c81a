// The exposure of a draw (/admin/reports/exposure): the worst case, a bar
// chart of the stakes by number of one bet kind, and the numbers that would
// cost the most.
import { get } from './api.js';
import { bar_chart } from './bar_chart.js';
import { element, field, replace_children, select } from './dom.js';
import { format_rupees } from '../rules/money.js';
import { result_text } from '../rules/result_panes.js';

const SHOWN_NUMBERS = 30;

export async function exposure_view(game_id, round_date) {
  const data = await get('/admin/reports/exposure', { game_id, round_date });
  const rows = data.rows || [];
  const kinds = [...new Set(rows.map((row) => row.bet_kind))];
  const chart_area = element('div', { class: 'rounded border border-office-line bg-white p-2' });
  const kind = select(
    kinds.map((name) => [name, name]),
    { onchange: () => draw_chart(kind.value) },
  );

  function draw_chart(bet_kind) {
    const bars = rows
      .filter((row) => row.bet_kind === bet_kind)
      .sort((a, b) => String(a.number).localeCompare(String(b.number)))
      .map((row) => ({ label: row.number, value: Number(row.stakes) }));
    replace_children(chart_area, bar_chart(bars, { title: `Stakes by number: ${bet_kind}`, format: format_rupees }));
  }

  const costliest = [...rows].sort((a, b) => Number(b.pays_if_drawn) - Number(a.pays_if_drawn)).slice(0, SHOWN_NUMBERS);
  const worst = data.worst;
  const node = element(
    'section',
    { class: 'flex flex-col gap-2', 'data-exposure': '' },
    element('h3', { class: 'font-semibold' }, 'Exposure'),
    rows.length && worst
      ? element(
          'p',
          { class: 'text-sm', 'data-worst': '' },
          `Worst case: the result ${result_text(worst.result)} would pay ${format_rupees(worst.pays)}.`,
        )
      : element('p', { class: 'text-sm text-gray-500' }, 'No bets on this draw.'),
    kinds.length ? field('Bet kind', kind) : null,
    chart_area,
    element(
      'table',
      { class: 'office-table' },
      element(
        'thead',
        {},
        element(
          'tr',
          {},
          ['Bet kind', 'Number', 'Stakes', 'Pays if drawn'].map((label) => element('th', {}, label)),
        ),
      ),
      element(
        'tbody',
        {},
        costliest.map((row) =>
          element(
            'tr',
            {},
            element('td', {}, row.bet_kind),
            element('td', { class: 'font-mono' }, row.number),
            element('td', { class: 'text-right tabular-nums' }, format_rupees(row.stakes)),
            element('td', { class: 'text-right tabular-nums' }, format_rupees(row.pays_if_drawn)),
          ),
        ),
      ),
    ),
  );
  if (kinds.length) draw_chart(kinds[0]);
  return node;
}
