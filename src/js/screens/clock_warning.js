// Tells the counter when the computer's clock is more than a minute off the
// server's: once in a notice, and for as long as it lasts on the clock.

import { clock_offset_changed } from "../clock.js";
import { show_notice } from "../notices.js";
import { clock_warning_text } from "../rules/draw_rules.js";

let told = false;

function show_clock_warning({ offset_ms }) {
    const warning = clock_warning_text(offset_ms);
    $(".current_date_time")
        .toggleClass("clock_off", warning !== null)
        .attr("title", warning || "");
    if (warning === null || told) return;
    told = true;
    show_notice(warning);
}

export function watch_computer_clock() {
    clock_offset_changed.listen(show_clock_warning);
}
