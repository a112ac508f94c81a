// The notice line of a screen: what an action did, or the server's message
// when it refused.
import { element, replace_children } from './dom.js';

export function notice_area() {
  return element('div', { class: 'min-h-[2.5rem]', role: 'status', 'aria-live': 'polite' });
}

export function show_error(area, message) {
  replace_children(area, element('p', { class: 'office-notice-error', 'data-notice': 'error' }, message));
}

export function show_done(area, message) {
  replace_children(area, element('p', { class: 'office-notice-ok', 'data-notice': 'ok' }, message));
}

export function clear_notice(area) {
  replace_children(area);
}
