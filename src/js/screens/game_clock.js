// The game screen's one-second loop: the countdown of the current draw, the
// draw list and the jodi cut-off following the clock, the latest results
// asked for once a draw has run out, and the date and time.

import { current_draw, follow_clock, has_current_draw } from "./draw_list.js";
import { check_jodi_cutoff } from "./jodi_offer.js";
import { shown_market } from "./markets.js";
import { refresh_latest_results } from "./results_row.js";
import { format_countdown, step_countdown } from "../rules/draw_rules.js";

const COUNTDOWN_RED = "#b91c1c";
const COUNTDOWN_GREEN = "#15803d";
const RESULTS_REFRESH_DELAY_MS = 3000;
const TICK_MS = 1000;

function indian_clock_text(now) {
    return now.toLocaleString("en-IN", { timeZone: "Asia/Kolkata", dateStyle: "short", timeStyle: "medium" });
}

// The results refresh at 00:00 is scheduled once per draw: the key is the
// current entry's id and end, so every draw that runs out brings its result
// in (three seconds later, when the server has declared it), and a draw held
// at 00:00 for minutes does not ask again on every tick.
let results_refresh_done_for = null;

function schedule_results_refresh() {
    const draw = current_draw();
    const key = draw ? draw.game_id + "@" + draw.round_end : "";
    if (results_refresh_done_for === key) return;
    results_refresh_done_for = key;
    setTimeout(() => refresh_latest_results(shown_market()).catch(() => {}), RESULTS_REFRESH_DELAY_MS);
}

export function game_tick() {
    const $countdown = $(".current_time");
    if (has_current_draw()) {
        const step = step_countdown($countdown.text());
        if (step.at_zero) schedule_results_refresh();
        $countdown.css("color", step.minutes < shown_market().bet_lock ? COUNTDOWN_RED : COUNTDOWN_GREEN);
        $countdown.text(format_countdown(step.minutes, step.seconds));
        follow_clock();
        check_jodi_cutoff();
    } else {
        $countdown.text("NO GAME").css("color", COUNTDOWN_RED);
    }
    $(".current_date_time").text(indian_clock_text(new Date()));
}

let loop = null;

export function start_game_clock() {
    loop = setInterval(game_tick, TICK_MS);
}

// Stops the loop (a test or a benchmark ticks by hand).
export function stop_game_clock() {
    clearInterval(loop);
}
