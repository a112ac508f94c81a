// How the office asks the admin API: a GET carries its request object as
// percent-encoded JSON forming the whole query string; empty filters are
// left out so that the server applies its defaults.

// The request without fields the operator left empty.
export function compact_request(request) {
  const kept = {};
  for (const [name, value] of Object.entries(request || {})) {
    if (value === undefined || value === null || value === '') continue;
    kept[name] = value;
  }
  return kept;
}

// "?%7B...%7D" for a request with fields; "" for none.
export function query_of(request) {
  const kept = compact_request(request);
  if (Object.keys(kept).length === 0) return '';
  return `?${encodeURIComponent(JSON.stringify(kept))}`;
}

// The address of a list's CSV: every row, so without paging.
export function csv_address(path, request) {
  const filters = { ...request };
  delete filters.page;
  delete filters.page_size;
  return `${path}.csv${query_of(filters)}`;
}

// The message to show for a reply that is not a success: the server's own
// words when it gave them.
export function refusal_message(status, body) {
  if (body && typeof body.message === 'string' && body.message.trim() !== '') return body.message;
  if (status === 0) return 'The server cannot be reached. Check the connection and try again.';
  return `The server refused the request (HTTP ${status}).`;
}
