// The play total under the charts: the pending sum times the chosen draws,
// shown again whenever either changes. A click's own work ends first: the
// total follows once per burst of changes, right after it. When the clock
// changes the total (a chosen draw closed), the counter is told.

import { chosen_draw_count, market_draws_changed } from "./market_draws.js";
import { pending_changed, pending_total } from "../pending_bets.js";
import { show_toast } from "../notices.js";
import { play_total_text } from "../rules/amounts.js";

let shown_soon = false;

export function current_play_total() {
    return play_total_text(pending_total(), chosen_draw_count());
}

// Shows the total now, without waiting for the burst to end (Bet shows
// what it sends).
export function show_play_total() {
    shown_soon = false;
    $("#play_balance").text(current_play_total());
}

function show_soon() {
    if (shown_soon) return;
    shown_soon = true;
    queueMicrotask(show_play_total);
}

function tell_clock_change(change) {
    const before = play_total_text(pending_total(), change.count_before);
    const now = current_play_total();
    if (!change.clock || before === now) return;
    const why =
        chosen_draw_count() < change.count_before
            ? "A chosen draw has closed for bets"
            : "The draw now open has been chosen";
    show_toast(why + ": the total is now " + now + " (it was " + before + ").", "info");
    $("#play_balance").addClass("total_changed");
    setTimeout(() => $("#play_balance").removeClass("total_changed"), 3000);
}

export function bind_play_total() {
    pending_changed.listen(show_soon);
    market_draws_changed.listen((change) => {
        tell_clock_change(change);
        show_soon();
    });
    show_play_total();
}
