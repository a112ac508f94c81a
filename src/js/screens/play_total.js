// The play total under the charts: the pending sum times the selected
// draws, shown again whenever either changes. A click's own work ends
// first: the total follows once per burst of changes, right after it.

import { draw_selection_changed, selected_draw_count } from "./draw_list.js";
import { pending_changed, pending_total } from "../pending_bets.js";
import { play_total_text } from "../rules/amounts.js";

// The selected draws' count, read again after each change of the selection.
let draw_count = null;
let shown_soon = false;

export function current_play_total() {
    return play_total_text(pending_total(), selected_draw_count());
}

function show_play_total() {
    shown_soon = false;
    if (draw_count === null) draw_count = selected_draw_count();
    $("#play_balance").text(play_total_text(pending_total(), draw_count));
}

function show_soon() {
    if (shown_soon) return;
    shown_soon = true;
    queueMicrotask(show_play_total);
}

export function bind_play_total() {
    pending_changed.listen(show_soon);
    draw_selection_changed.listen(() => {
        draw_count = null;
        show_soon();
    });
    show_play_total();
}
