// The panes of a result as the server reads them, so that the clerk sees
// the single and the jodi before declaring: a pane is three digits in
// ascending order with 0 ranked above 9 ("190", never "019"); its single is
// the last digit of its digit sum; the jodi is the open single followed by
// the close single.

const rank = (digit) => (digit === '0' ? 10 : Number(digit));

export function is_pane(text) {
  return /^\d{3}$/.test(text) && rank(text[0]) <= rank(text[1]) && rank(text[1]) <= rank(text[2]);
}

export function pane_single(pane) {
  return String((Number(pane[0]) + Number(pane[1]) + Number(pane[2])) % 10);
}

// The result the panes make ({triple, single, jodi, triple2}, the close half
// "-1" and "" while only the open pane is given), or a message saying which
// pane is wrong.
export function result_of_panes(open_pane, close_pane) {
  const open = String(open_pane ?? '').trim();
  const close = String(close_pane ?? '').trim();
  if (!is_pane(open))
    return { error: 'The open pane must be three digits in order, 0 counting as the highest (e.g. 190).' };
  if (close !== '' && !is_pane(close))
    return { error: 'The close pane must be three digits in order, 0 counting as the highest (e.g. 190).' };
  const single = pane_single(open);
  if (close === '') return { result: { triple: open, single, jodi: '-1', triple2: '' } };
  return { result: { triple: open, single, jodi: single + pane_single(close), triple2: close } };
}

// "128-1" for the open half alone, "128-14-590" for both.
export function result_text(result) {
  if (!result || !result.triple) return '';
  if (!result.triple2 || result.jodi === '-1') return `${result.triple}-${result.single}`;
  return `${result.triple}-${result.jodi}-${result.triple2}`;
}
