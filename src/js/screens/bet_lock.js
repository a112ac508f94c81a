// Whether bets may change now. While a placement is read, kept or sent, or
// waits unsettled for its answer, no bet changes: the charts take no click,
// the entry boxes take no line, Clear does nothing.

import { signal } from "../signal.js";

let placing = false;
let unsettled = false;

export const bet_lock_changed = signal();

export function bets_locked() {
    return placing || unsettled;
}

export function placement_in_flight() {
    return placing;
}

export function placement_unsettled() {
    return unsettled;
}

export function set_bet_lock(state) {
    if ("placing" in state) placing = state.placing;
    if ("unsettled" in state) unsettled = state.unsettled;
    bet_lock_changed.emit({ placing, unsettled });
}
