// The results row (the latest results of the market shown) and the
// announcement of a declared result: sound, speech and a dialog, one at a
// time.

import { post } from "../api.js";
import { play_sound, speak } from "../sound.js";
import { result_line_parts, result_time_label } from "../rules/draw_rules.js";

function make_result_line(result, size) {
    const line = result_line_parts(result);
    const $top = $('<div class="font-bold"></div>').addClass(size || line.size);
    line.parts.forEach((part) => $top.append($("<span></span>").addClass(part.colour).text(part.text)));
    return $top;
}

function make_result_box(result, time) {
    return $('<div class="result_box"></div>').append(
        make_result_line(result),
        $('<div class="result_time font-bold"></div>').text(time),
    );
}

function make_empty_result_box() {
    return $('<div class="result_box"></div>').append(
        '<div class="font-bold">&nbsp;</div>',
        '<div class="result_time">&nbsp;</div>',
    );
}

// elements: the latest results; on_first_result(result, time): called for
// element 0 when it has a result.
export function build_results_row(elements, on_first_result) {
    const $row = $(".results_and_time_div");
    $row.children().not(".current_time_container").remove();
    const now = new Date();
    (elements || []).forEach((element, index) => {
        const time = result_time_label(element.round_end, element.round_date, now);
        if (element.result && index === 0 && on_first_result) on_first_result(element.result, time);
        $row.append(make_result_box(element.result || null, time));
    });
    for (let count = (elements || []).length; count < 5; count++) $row.append(make_empty_result_box());
}

// Asks for the latest results of a market and announces the newest.
export function refresh_latest_results(market) {
    return post("/api/counters/getLast4Result", { market_id: market.id }).then((reply) => {
        build_results_row((reply.data || {}).getLast4Result, (result, time) =>
            announce_result(result, time, market.name),
        );
    });
}

// Shows a declared result: sound, speech and a dialog naming the market
// when it is known. Resolves when the dialog closes.
export function show_result(result, time, market_name) {
    play_sound("new_result_sound");
    speak("Result Published For " + (market_name ? market_name + " " : "") + "Game Round " + time);
    const $body = $('<div class="inline-block border-2 border-black rounded px-6 py-2"></div>').append(
        make_result_line(result, "text-3xl"),
        $('<div class="text-sm font-bold"></div>').text(time),
    );
    const $content = $("<div></div>");
    if (market_name) $content.append($('<div class="result_market text-xl font-bold mb-2"></div>').text(market_name));
    return Swal.fire({
        title: "Result Published",
        html: $content.append($body)[0],
        width: 600,
        padding: "3em",
        color: "#716add",
        background: "#ecfaec",
        backdrop: "rgba(0,0,123,0.4)",
    });
}

// Results wait their turn: one is announced when the dialog in front of it
// (a notice, an earlier result) has been closed, so that none replaces what
// the counter has not read yet.
const ANNOUNCEMENT_WAIT_MS = 250;
const waiting_results = [];
let announcement_showing = false;

export function announce_result(result, time, market_name) {
    waiting_results.push({ result, time, market_name });
    announce_next_result();
}

function announce_next_result() {
    if (announcement_showing || waiting_results.length === 0) return;
    announcement_showing = true;
    if (Swal.isVisible()) {
        setTimeout(() => {
            announcement_showing = false;
            announce_next_result();
        }, ANNOUNCEMENT_WAIT_MS);
        return;
    }
    const next = waiting_results.shift();
    show_result(next.result, next.time, next.market_name).then(() => {
        announcement_showing = false;
        announce_next_result();
    });
}
