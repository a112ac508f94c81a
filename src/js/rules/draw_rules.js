// Time rules of the game screen: draw times, how a draw is classified, how
// the draw list moves on, the countdown, and how results and tickets name
// times and days. Every rule takes "now" as an argument.

const pad_two = (number) => (number < 10 ? "0" : "") + number;

// A draw time "HH:mm:ss" as today's local date at that hour and minute; the
// seconds are dropped.
export function draw_time_today(text, now) {
    const parts = String(text).split(":");
    const at = new Date(now.getTime());
    at.setHours(parseInt(parts[0], 10) || 0, parseInt(parts[1], 10) || 0, 0, 0);
    return at;
}

// "closed", "current" or "upcoming" for a draw at the moment now. A draw runs
// from its start up to its end; at the end it is closed.
export function classify_draw(round_start, round_end, now) {
    if (now >= draw_time_today(round_end, now)) return "closed";
    if (now >= draw_time_today(round_start, now)) return "current";
    return "upcoming";
}

// Remaining time to a draw's end as the list writes it into the countdown:
// whole minutes, not padded, and two-digit seconds ("14:05", "0:59").
export function remaining_countdown_text(round_end, now) {
    const left = Math.max(0, draw_time_today(round_end, now) - now);
    const minutes = Math.floor(left / 60000);
    const seconds = Math.floor((left % 60000) / 1000);
    return minutes + ":" + pad_two(seconds);
}

// A clock time as "hh:mm A" (02:30 PM).
export function clock_label(date) {
    const hours = date.getHours();
    return (
        pad_two(hours % 12 === 0 ? 12 : hours % 12) +
        ":" +
        pad_two(date.getMinutes()) +
        " " +
        (hours < 12 ? "AM" : "PM")
    );
}

// A day as "DD-MM-YYYY".
export function day_label(date) {
    return pad_two(date.getDate()) + "-" + pad_two(date.getMonth() + 1) + "-" + date.getFullYear();
}

// A draw time "HH:mm:ss" as "hh:mm A" (02:30 PM).
export function draw_time_label(text) {
    const parts = String(text).split(":");
    const at = new Date(2000, 0, 1, parseInt(parts[0], 10) || 0, parseInt(parts[1], 10) || 0);
    return clock_label(at);
}

// What advancing the list does with the current entry C and the entry X after
// it (null when C is the last): "close_last", "advance" or "none". C holds
// (at 00:00 once ended) until X opens. X takes over once it has opened, also
// when its whole window has passed meanwhile (a machine that slept): the list
// then goes on from X.
export function advance_decision(current, next, now) {
    if (!next) return now >= draw_time_today(current.round_end, now) ? "close_last" : "none";
    return now >= draw_time_today(next.round_start, now) ? "advance" : "none";
}

// The index of the entry current at the moment now, from the index of the
// entry current so far (draws: the list's times in order); -1 once the last
// draw has ended. Several draws may have passed since the last look.
export function current_draw_index(draws, index, now) {
    for (;;) {
        const decision = advance_decision(draws[index], index + 1 < draws.length ? draws[index + 1] : null, now);
        if (decision === "none") return index;
        if (decision === "close_last") return -1;
        index += 1;
    }
}

// ---- the countdown ----

// Reads "m:ss" (a part that cannot be read counts as 0) and steps it down by
// one second; at 0:00 it stays there and reports at_zero.
export function step_countdown(text) {
    const parts = String(text).split(":");
    let minutes = parseInt(parts[0], 10);
    let seconds = parseInt(parts[1], 10);
    if (!(minutes >= 0)) minutes = 0;
    if (!(seconds >= 0)) seconds = 0;
    let at_zero = false;
    if (seconds > 0) {
        seconds -= 1;
    } else if (minutes > 0) {
        minutes -= 1;
        seconds = 59;
    } else {
        at_zero = true;
    }
    return { minutes, seconds, at_zero };
}

export function format_countdown(minutes, seconds) {
    return pad_two(minutes) + ":" + pad_two(seconds);
}

// ---- results ----

// The parts of a result's top line: [{text, colour}], and its size class
// ("result_half" for an undeclared or half-declared draw, "result_full" for
// a whole result).
export function result_line_parts(result) {
    if (!result) return { size: "result_half", parts: [{ text: "___/__", colour: "text-red-600" }] };
    if (String(result.jodi) === "-1") {
        return { size: "result_half", parts: [{ text: result.triple + "/" + result.single, colour: "text-red-600" }] };
    }
    return {
        size: "result_full",
        parts: [
            { text: String(result.triple), colour: "text-red-600" },
            { text: "/", colour: "text-black" },
            { text: String(result.jodi), colour: "text-yellow-500" },
            { text: "/", colour: "text-black" },
            { text: String(result.triple2), colour: "text-blue-600" },
        ],
    };
}

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

// A result is named by its draw's round end, as the draw list and the
// tickets name draws; a draw of an earlier day ("YYYY-MM-DD") says which.
export function result_time_label(round_end, round_date, now) {
    const time = draw_time_label(round_end);
    if (!round_date) return time;
    const [year, month, date] = String(round_date).split("-").map(Number);
    const day = new Date(year, month - 1, date);
    const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
    const days_ago = Math.round((today - day) / 86400000);
    if (days_ago === 0) return time;
    if (days_ago === 1) return "Yesterday " + time;
    return pad_two(day.getDate()) + " " + MONTHS[day.getMonth()] + " " + time;
}
