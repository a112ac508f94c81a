// A list screen: filters, a page of rows from a paged admin list
// ({rows, total, page, page_size}), moves between pages, the list's CSV and
// per-row actions.
import { get } from './api.js';
import { cell_text, is_numeric } from './cells.js';
import { element, field, input, replace_children, select } from './dom.js';
import { notice_area, show_error, clear_notice } from './notice.js';
import { DEFAULT_PAGE_SIZE, MAX_PAGE_SIZE, paging_moves, range_text } from '../rules/paging.js';
import { csv_address } from '../rules/requests.js';
import { columns_of_rows } from '../rules/columns.js';
import { column_totals } from '../rules/totals.js';

// config: {title, path, columns: [{key, label, format}] or 'auto' (the
// fields of the rows), filters: [{name, label, type: 'text'|'date'|'select',
// options, value, control (one made by the screen), numeric}],
// row_actions(row, reload, notice) -> nodes, csv: boolean, paged: boolean
// (default true), totals: fields summed under the rows, after_load(data)}.
export function paged_list(config) {
  const paged = config.paged !== false;
  const state = { page: 1, page_size: DEFAULT_PAGE_SIZE };
  const controls = {};
  const notice = notice_area();
  const head = element('thead');
  const body = element('tbody');
  const foot = element('tfoot');
  let columns = config.columns === 'auto' ? [] : config.columns;
  const range = element('span', { class: 'text-sm text-gray-600', 'data-range': '' });
  const previous = element('button', { class: 'office-button', type: 'button', onclick: () => move(-1) }, 'Previous');
  const next = element('button', { class: 'office-button', type: 'button', onclick: () => move(1) }, 'Next');
  const csv_link = element('a', { class: 'office-button', 'data-csv': '' }, 'CSV');

  const form = element(
    'form',
    { class: 'flex flex-wrap items-end gap-3', onsubmit: (event) => (event.preventDefault(), reload(1)) },
    (config.filters || []).map((filter) => {
      const control = filter.control
        ? filter.control
        : filter.type === 'select'
          ? select(filter.options, { name: filter.name })
          : input({ name: filter.name, type: filter.type || 'text', placeholder: filter.placeholder });
      if (filter.value !== undefined) control.value = filter.value;
      controls[filter.name] = control;
      return field(filter.label, control);
    }),
    element('button', { class: 'office-button-primary', type: 'submit' }, 'Show'),
    config.csv ? csv_link : null,
  );

  function request() {
    const filters = {};
    for (const filter of config.filters || []) {
      const value = controls[filter.name].value.trim();
      filters[filter.name] = filter.numeric && value !== '' ? Number(value) : value;
    }
    return paged ? { ...filters, page: state.page, page_size: state.page_size } : filters;
  }

  function row_node(row) {
    return element(
      'tr',
      {},
      columns.map((column) =>
        element(
          'td',
          { class: is_numeric(column.format) ? 'text-right tabular-nums' : '' },
          cell_text(row[column.key], column.format),
        ),
      ),
      config.row_actions
        ? element(
            'td',
            { class: 'whitespace-nowrap' },
            config.row_actions(row, () => reload(state.page, true), notice),
          )
        : null,
    );
  }

  function heading_row() {
    return element(
      'tr',
      {},
      columns.map((column) => element('th', {}, column.label)),
      config.row_actions ? element('th', {}, '') : null,
    );
  }

  // The totals line: the named fields summed, "Total" in the first column.
  function totals_row(rows) {
    const totals = column_totals(rows, config.totals);
    return element(
      'tr',
      { class: 'font-semibold', 'data-totals': '' },
      columns.map((column, index) => {
        if (config.totals.includes(column.key))
          return element(
            'td',
            { class: 'text-right tabular-nums', 'data-total': column.key },
            cell_text(totals[column.key], column.format),
          );
        return element('td', {}, index === 0 ? 'Total' : '');
      }),
    );
  }

  // After a row's action the notice keeps what the action did.
  async function reload(page = state.page, keep_notice = false) {
    state.page = page;
    const sent = request();
    csv_link.setAttribute('href', csv_address(config.path, sent));
    if (!keep_notice) clear_notice(notice);
    try {
      const data = await get(config.path, sent);
      const rows = data.rows || [];
      if (config.columns === 'auto') columns = columns_of_rows(rows);
      replace_children(head, heading_row());
      replace_children(
        body,
        rows.length
          ? rows.map(row_node)
          : element(
              'tr',
              {},
              element('td', { colspan: columns.length + 1, class: 'text-gray-500' }, 'Nothing to show.'),
            ),
      );
      replace_children(foot, config.totals && rows.length ? totals_row(rows) : null);
      const total = paged ? data.total : rows.length;
      const moves = paging_moves(state.page, state.page_size, total);
      previous.disabled = !moves.previous;
      next.disabled = !moves.next;
      range.textContent = paged ? range_text(state.page, state.page_size, total) : `${total} rows`;
      if (config.after_load) config.after_load(data);
    } catch (error) {
      show_error(notice, error.message);
    }
  }

  function move(step) {
    reload(state.page + step);
  }

  const size = select(
    [25, 50, MAX_PAGE_SIZE].map((value) => [String(value), `${value} a page`]),
    { onchange: () => ((state.page_size = Number(size.value)), reload(1)) },
  );
  const node = element(
    'section',
    { class: 'flex flex-col gap-3', 'data-list': config.path },
    element('h2', { class: 'text-lg font-semibold' }, config.title),
    form,
    notice,
    element('table', { class: 'office-table' }, head, body, foot),
    paged ? element('div', { class: 'flex items-center gap-3' }, previous, range, next, size) : range,
  );
  replace_children(head, heading_row());
  return { node, reload, controls };
}
