// A select of the markets (from /admin/list/markets), filled once loaded.
import { get } from './api.js';
import { element, replace_children, select } from './dom.js';

export function market_choice({ any = false } = {}) {
  const control = select(any ? [['', 'All markets']] : [], { name: 'market_id' });
  const loaded = get('/admin/list/markets', { page: 1, page_size: 100 }).then((data) => {
    replace_children(
      control,
      any ? element('option', { value: '' }, 'All markets') : null,
      (data.rows || []).map((market) => element('option', { value: market.id }, market.name)),
    );
    return data.rows || [];
  });
  return { control, loaded };
}
