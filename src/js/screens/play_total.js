// The play total under the charts: the pending sum times the selected
// draws, shown again whenever either changes.

import { draw_selection_changed, selected_draw_count } from "./draw_list.js";
import { pending_changed, pending_total } from "../pending_bets.js";
import { play_total_text } from "../rules/amounts.js";

export function current_play_total() {
    return play_total_text(pending_total(), selected_draw_count());
}

function show_play_total() {
    $("#play_balance").text(current_play_total());
}

export function bind_play_total() {
    pending_changed.listen(show_play_total);
    draw_selection_changed.listen(show_play_total);
    show_play_total();
}
