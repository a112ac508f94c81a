// Paging of the office's lists: pages from 1, 25 rows by default, 100 at most.

export const DEFAULT_PAGE_SIZE = 25;
export const MAX_PAGE_SIZE = 100;

export function page_count(total, page_size) {
  return Math.max(1, Math.ceil(Math.max(0, total) / page_size));
}

// A page that exists for this many rows: within 1 and the last page.
export function clamp_page(page, total, page_size) {
  const wanted = Number.isInteger(page) ? page : 1;
  return Math.min(Math.max(1, wanted), page_count(total, page_size));
}

// "26–50 of 120"; "No rows" when there are none.
export function range_text(page, page_size, total) {
  if (total <= 0) return 'No rows';
  const first = (page - 1) * page_size + 1;
  if (first > total) return `0 of ${total}`;
  const last = Math.min(total, page * page_size);
  return `${first}–${last} of ${total}`;
}

// Which of the previous and next buttons lead anywhere.
export function paging_moves(page, page_size, total) {
  return { previous: page > 1, next: page < page_count(total, page_size) };
}
