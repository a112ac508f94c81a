// The game screen's clock: once a second the draws move on with the time,
// the countdown shows the running draw's end minus now, the jodi cut-off is
// checked, the latest results are asked for once a draw has ended, and the
// date and time are written. Everything is computed from the clock, so a
// page that stalled is right again at its next tick.

import { draws_day, follow_clock, last_ended_draw, market_in_force, running_draw } from "./market_draws.js";
import { load_day_again } from "./markets.js";
import { check_jodi_cutoff } from "./jodi_offer.js";
import { refresh_latest_results } from "./results_row.js";
import { countdown_text, day_text, draw_takes_bets, seconds_left } from "../rules/draw_rules.js";
import { now as clock_now } from "../clock.js";

const COUNTDOWN_RED = "#b91c1c";
const COUNTDOWN_GREEN = "#15803d";
// The server declares a result at its draw's end; ask a moment after.
const RESULTS_REFRESH_DELAY_MS = 3000;
const TICK_MS = 1000;

function indian_clock_text(now) {
    return now.toLocaleString("en-IN", { timeZone: "Asia/Kolkata", dateStyle: "short", timeStyle: "medium" });
}

function show_countdown(now) {
    const $countdown = $(".current_time");
    const draw = running_draw(now);
    if (!draw) {
        $countdown.text("NO GAME").css("color", COUNTDOWN_RED);
        return;
    }
    // Red while the draw takes no more bets, as the server decides it.
    const open = draw_takes_bets(draw, market_in_force().bet_lock, now);
    $countdown
        .text(countdown_text(seconds_left(draw.round_end, now)))
        .css("color", open ? COUNTDOWN_GREEN : COUNTDOWN_RED);
}

// Each draw of the market in force that ends brings its result in once,
// however the page was stalled, the last draw of the day too. The draw that
// had ended when the market came in was in its reply already.
let results_asked_for = { market_id: undefined, game_id: undefined };

function ask_for_ended_draw_results(now) {
    const market = market_in_force();
    const ended = last_ended_draw(now);
    const game_id = ended ? ended.game_id : null;
    const same_market = results_asked_for.market_id === market.id;
    if (same_market && results_asked_for.game_id === game_id) return;
    results_asked_for = { market_id: market.id, game_id };
    if (same_market) setTimeout(() => refresh_latest_results(market).catch(() => {}), RESULTS_REFRESH_DELAY_MS);
}

export function game_tick(now = clock_now()) {
    // A terminal left on overnight: the new day's draws.
    if (market_in_force().id !== null && draws_day() !== day_text(now)) load_day_again();
    follow_clock(now);
    show_countdown(now);
    check_jodi_cutoff(now);
    ask_for_ended_draw_results(now);
    $(".current_date_time").text(indian_clock_text(now));
}

// Ticks just after each whole second of the clock, so that the countdown
// turns with the seconds of the draw times.
let next_tick = null;

function schedule_tick() {
    next_tick = setTimeout(
        () => {
            game_tick();
            schedule_tick();
        },
        TICK_MS - (clock_now().getTime() % TICK_MS) + 5,
    );
}

export function start_game_clock() {
    schedule_tick();
}

// Stops the clock (a test or a benchmark ticks by hand).
export function stop_game_clock() {
    clearTimeout(next_tick);
}
