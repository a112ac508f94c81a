// Request keys of the office's money actions (cancel a draw, void a
// ticket, credit or debit a counter): a key is made when an action is first
// sent and kept until the server answers it, so a retry after a lost answer
// reuses the key and the server applies the action once. A different
// request gets a key of its own.

export class PendingKeys {
  // `make_key`: a fresh unique key (crypto.randomUUID in the pages).
  constructor(make_key) {
    this.make_key = make_key;
    this.keys = new Map();
  }

  static identity(path, request) {
    const sorted = Object.keys(request)
      .sort()
      .map((name) => [name, request[name]]);
    return `${path} ${JSON.stringify(sorted)}`;
  }

  key_for(path, request) {
    const identity = PendingKeys.identity(path, request);
    if (!this.keys.has(identity)) this.keys.set(identity, this.make_key());
    return this.keys.get(identity);
  }

  // The server answered (done or refused): the next such request is a new one.
  answered(path, request) {
    this.keys.delete(PendingKeys.identity(path, request));
  }
}

// Whether a failure leaves the action's outcome unknown (no answer came),
// so that its key must be kept for the retry.
export function outcome_unknown(status) {
  return status === 0 || status >= 500;
}
