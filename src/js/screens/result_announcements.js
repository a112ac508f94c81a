// Announcing declared results: each result (its market, draw, day and
// figures) once, whether the live channel or a refresh of the results row
// brings it first. Results that come in together are shown in one dialog
// with one sound and one sentence; the dialog waits for any dialog in front
// of it.

import { make_result_line } from "./result_line.js";
import { NOTICE_LOOK, queue_dialog } from "../notices.js";
import { play_sound, speak } from "../sound.js";

// Results of several markets are declared in the same second; they are
// gathered for this long into one announcement.
const GATHER_MS = 700;

const announced = new Set();
let waiting = [];

function result_key(announcement) {
    const result = announcement.result;
    return [
        announcement.market_id,
        announcement.game_id,
        announcement.round_date,
        result.triple,
        result.single,
        result.jodi,
        result.triple2,
    ]
        .map((part) => String(part === undefined || part === null ? "" : part))
        .join("|");
}

function spoken_sentence(shown) {
    if (shown.length === 1) {
        const only = shown[0];
        return "Result Published For " + (only.market_name ? only.market_name + " " : "") + "Game Round " + only.time;
    }
    const times = new Set(shown.map((announcement) => announcement.time));
    return times.size === 1
        ? "Results Published For Game Round " + shown[0].time
        : "Results Published For " + shown.length + " Markets";
}

function make_announcement_row(announcement) {
    const $row = $('<div class="announced_result"></div>');
    if (announcement.market_name) {
        $row.append($('<div class="result_market text-xl font-bold"></div>').text(announcement.market_name));
    }
    return $row.append(
        $('<div class="inline-block border-2 border-black rounded px-6 py-2"></div>').append(
            make_result_line(announcement.result, "text-3xl"),
            $('<div class="text-sm font-bold"></div>').text(announcement.time),
        ),
    );
}

function show_waiting_results(dialogs) {
    const shown = waiting;
    waiting = [];
    if (shown.length === 0) return Promise.resolve();
    play_sound("new_result_sound");
    speak(spoken_sentence(shown));
    const $content = $('<div class="announced_results"></div>');
    shown.forEach((announcement) => $content.append(make_announcement_row(announcement)));
    return dialogs.fire({
        ...NOTICE_LOOK,
        title: shown.length === 1 ? "Result Published" : "Results Published",
        html: $content[0],
    });
}

let gathering = false;

// announcement: {market_id, market_name, game_id, round_date, result, time
// (the draw as the screen names it)}.
export function announce_result(announcement) {
    const key = result_key(announcement);
    if (announced.has(key)) return;
    announced.add(key);
    waiting.push(announcement);
    if (gathering) return;
    gathering = true;
    setTimeout(() => {
        gathering = false;
        // Results that come while this waits for its turn join it; the
        // turn queued for them then finds nothing left to show.
        queue_dialog(show_waiting_results);
    }, GATHER_MS);
}
