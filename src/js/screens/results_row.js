// The results row: the latest draws of the market in force with their
// results, as the market's load or a refresh listed them and as the live
// channel declares them. A refresh announces its newest result; a live
// result of the market in force takes its place in the row at once.

import { make_result_line } from "./result_line.js";
import { announce_result } from "./result_announcements.js";
import { market_in_force, mark_decided } from "./market_draws.js";
import { post } from "../api.js";
import { day_text, result_time_label } from "../rules/draw_rules.js";
import { now } from "../clock.js";

const ROW_BOXES = 5;

// The row's draws, newest first: {game_id, round_date, round_end, result}.
let row_draws = [];

function make_result_box(draw, at) {
    return $('<div class="result_box"></div>').append(
        make_result_line(draw.result || null),
        $('<div class="result_time font-bold"></div>').text(result_time_label(draw.round_end, draw.round_date, at)),
    );
}

function make_empty_result_box() {
    return $('<div class="result_box"></div>').append(
        '<div class="font-bold">&nbsp;</div>',
        '<div class="result_time">&nbsp;</div>',
    );
}

function show_results_row() {
    const $row = $(".results_and_time_div");
    $row.children().not(".current_time_container").remove();
    const at = now();
    row_draws.forEach((draw) => $row.append(make_result_box(draw, at)));
    for (let count = row_draws.length; count < ROW_BOXES; count++) $row.append(make_empty_result_box());
}

// elements: the latest results as the server lists them.
export function build_results_row(elements) {
    row_draws = (elements || []).map((element) => ({
        game_id: element.game_id,
        round_date: element.round_date,
        round_end: element.round_end,
        result: element.result || null,
    }));
    show_results_row();
}

// The draws of today among elements whose result is declared.
export function decided_draw_ids(elements, now) {
    const today = day_text(now);
    return (elements || [])
        .filter((element) => element.result && (!element.round_date || element.round_date === today))
        .map((element) => element.game_id);
}

function same_draw(a, b) {
    return String(a.game_id) === String(b.game_id) && String(a.round_date || "") === String(b.round_date || "");
}

// A result the live channel declared: {market_id, market_name, game_id,
// round_date, round_end, time, result}. Announced; when it is of the market
// in force, its draw closes and the row shows it.
export function take_live_result(event) {
    const at = now();
    const declared = {
        game_id: event.game_id,
        round_date: event.round_date,
        round_end: event.round_end,
        result: event.result,
    };
    announce_result({
        market_id: event.market_id,
        market_name: event.market_name,
        game_id: event.game_id,
        round_date: event.round_date,
        result: event.result,
        time: event.round_end ? result_time_label(event.round_end, event.round_date, at) : String(event.time),
    });
    if (event.game_id === undefined || String(event.market_id) !== String(market_in_force().id)) return;
    if (!event.round_date || event.round_date === day_text(at)) mark_decided(event.game_id, at);
    const place = row_draws.findIndex((draw) => same_draw(draw, declared));
    if (place >= 0) row_draws[place] = { ...row_draws[place], result: declared.result };
    else row_draws = [declared].concat(row_draws).slice(0, Math.max(ROW_BOXES, row_draws.length));
    show_results_row();
}

// Asks for the latest results of a market, shows them while the market is
// in force, and announces the newest. A failure is told quietly: the row
// keeps what it showed.
export function refresh_latest_results(market) {
    return post("/api/counters/getLast4Result", { market_id: market.id }, { quiet: true }).then((reply) => {
        const elements = (reply.data || {}).getLast4Result || [];
        if (String(market.id) === String(market_in_force().id)) {
            build_results_row(elements);
            const at = now();
            decided_draw_ids(elements, at).forEach((game_id) => mark_decided(game_id, at));
        }
        const newest = elements[0];
        if (!newest || !newest.result) return;
        announce_result({
            market_id: market.id,
            market_name: market.name,
            game_id: newest.game_id,
            round_date: newest.round_date,
            result: newest.result,
            time: result_time_label(newest.round_end, newest.round_date, now()),
        });
    });
}
