// A day's sales hour by hour, as a bar chart and a table.
import { bar_chart } from '../bar_chart.js';
import { element, replace_children } from '../dom.js';
import { paged_list } from '../paged_list.js';
import { date_text } from '../../rules/dates.js';
import { format_rupees } from '../../rules/money.js';

export function render() {
  const chart_area = element('div', { class: 'rounded border border-office-line bg-white p-2' });
  const list = paged_list({
    title: 'Sales by hour',
    path: '/admin/reports/sales_by_hour',
    paged: false,
    filters: [{ name: 'date', label: 'Day', type: 'date', value: date_text(new Date()) }],
    columns: [
      { key: 'hour', label: 'Hour' },
      { key: 'sales', label: 'Sales', format: 'money' },
    ],
    totals: ['sales'],
    csv: true,
    after_load: (data) =>
      replace_children(
        chart_area,
        bar_chart(
          (data.rows || []).map((row) => ({ label: String(row.hour).padStart(2, '0'), value: Number(row.sales) })),
          { title: 'Sales by hour', format: format_rupees },
        ),
      ),
  });
  list.node.insertBefore(chart_area, list.node.querySelector('table'));
  list.reload(1);
  return list.node;
}
