// What the office offers on a draw of a given day, by the status the API
// reports: a result is declared once the draw has ended (the server takes
// none before),
// corrected once declared (a half-declared draw is completed by correcting
// it with the close pane), and a draw is cancelled, refunding its tickets,
// while it is not yet cancelled or closed.

const DECLARABLE = new Set(['ended']);
const CANCELLABLE = new Set(['open', 'locked', 'ended', 'declared']);

export function draw_actions(status) {
  return {
    declare: DECLARABLE.has(status),
    correct: status === 'declared',
    cancel: CANCELLABLE.has(status),
  };
}

const LABELS = {
  open: 'Open',
  locked: 'Bets locked',
  ended: 'Ended, no result',
  declared: 'Declared',
  cancelled: 'Cancelled',
  closed: 'Market closed',
};

export function draw_status_label(status) {
  return LABELS[status] || String(status ?? '');
}
