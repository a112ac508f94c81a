// Time rules of the game screen: draw times, how a draw is classified, how
// the draw list moves on, the countdown, and how results and tickets name
// times and days. Every rule takes "now" as an argument.

const pad_two = (number) => (number < 10 ? "0" : "") + number;

// A draw time "HH:mm:ss" as today's local date at that time, seconds
// included.
export function draw_time_today(text, now) {
    const parts = String(text).split(":");
    const at = new Date(now.getTime());
    at.setHours(parseInt(parts[0], 10) || 0, parseInt(parts[1], 10) || 0, parseInt(parts[2], 10) || 0, 0);
    return at;
}

function draw_has_started(draw, now) {
    return now >= draw_time_today(draw.round_start, now);
}

function draw_has_ended(draw, now) {
    return now >= draw_time_today(draw.round_end, now);
}

// Whether a draw still takes bets: until its bet lock (minutes before its
// end) begins, and only while no result of it has been declared.
export function draw_takes_bets(draw, bet_lock_minutes, now, decided = false) {
    if (decided) return false;
    const lock_starts = draw_time_today(draw.round_end, now).getTime() - bet_lock_minutes * 60000;
    return now.getTime() < lock_starts;
}

// The index of the draw whose countdown runs at the moment now, or -1: the
// last draw that has started; once ended it holds (at 00:00) until the next
// one starts, and the last one of the day ends with its end.
export function running_draw_index(draws, now) {
    let running = -1;
    draws.forEach((draw, index) => {
        if (draw_has_started(draw, now)) running = index;
    });
    if (running === draws.length - 1 && running >= 0 && draw_has_ended(draws[running], now)) return -1;
    return running;
}

// The index of the last draw ended by the moment now, or -1.
export function last_ended_draw_index(draws, now) {
    let ended = -1;
    draws.forEach((draw, index) => {
        if (draw_has_ended(draw, now)) ended = index;
    });
    return ended;
}

// The index of the draw the counter follows (the list's current draw), or
// -1: the first draw that still takes bets, once the day's draws have begun.
// While a running draw is inside its bet lock this is already the next one.
// decided: whether the draw at an index has its result declared.
export function head_draw_index(draws, bet_lock_minutes, now, decided = () => false) {
    if (!draws.some((draw) => draw_has_started(draw, now))) return -1;
    return draws.findIndex((draw, index) => draw_takes_bets(draw, bet_lock_minutes, now, decided(index)));
}

// "closed", "current" or "upcoming" for each draw at the moment now: closed
// once it takes no more bets, current for the draw the counter follows.
export function draw_kinds(draws, bet_lock_minutes, now, decided = () => false) {
    const head = head_draw_index(draws, bet_lock_minutes, now, decided);
    return draws.map((draw, index) => {
        if (index === head) return "current";
        return draw_takes_bets(draw, bet_lock_minutes, now, decided(index)) ? "upcoming" : "closed";
    });
}

// The draws chosen after the clock has moved on (ids in list order): draws
// that no longer take bets leave the choice, and the new current draw joins
// it when the counter was following the current draw: it had the one before
// chosen, or nothing was chosen while no draw had begun.
export function follow_choice(chosen_ids, draws, kinds_before, kinds_now) {
    const chosen = new Set(chosen_ids);
    const head_before = kinds_before.indexOf("current");
    const head_now = kinds_now.indexOf("current");
    const following = head_before >= 0 ? chosen.has(draws[head_before].game_id) : chosen_ids.length === 0;
    return draws
        .filter((draw, index) => {
            if (kinds_now[index] === "closed") return false;
            return chosen.has(draw.game_id) || (following && index === head_now && head_now !== head_before);
        })
        .map((draw) => draw.game_id);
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

// A day as "YYYY-MM-DD", as the server writes dates.
export function day_text(date) {
    return date.getFullYear() + "-" + pad_two(date.getMonth() + 1) + "-" + pad_two(date.getDate());
}

// A draw time "HH:mm:ss" as "hh:mm A" (02:30 PM).
export function draw_time_label(text) {
    const parts = String(text).split(":");
    const at = new Date(2000, 0, 1, parseInt(parts[0], 10) || 0, parseInt(parts[1], 10) || 0);
    return clock_label(at);
}

// ---- the countdown ----

// Whole seconds left to a draw's end (the second under way counts as
// gone, so the last second before the end reads 00:00); 0 after it.
export function seconds_left(round_end, now) {
    return Math.max(0, Math.floor((draw_time_today(round_end, now) - now) / 1000));
}

// "mm:ss", minutes padded to two digits at least.
export function countdown_text(seconds) {
    return pad_two(Math.floor(seconds / 60)) + ":" + pad_two(seconds % 60);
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

// ---- the computer's clock ----

// What the counter is told of a computer clock that is off the server's by
// offset_ms (the server's time less the computer's): null within a minute.
export function clock_warning_text(offset_ms) {
    const minutes = Math.round(Math.abs(offset_ms) / 60000);
    if (Math.abs(offset_ms) <= 60000 || minutes === 0) return null;
    const hours = Math.floor(minutes / 60);
    const parts = [];
    if (hours) parts.push(hours + (hours === 1 ? " hour" : " hours"));
    if (minutes % 60) parts.push((minutes % 60) + (minutes % 60 === 1 ? " minute" : " minutes"));
    return (
        "This computer's clock is " +
        parts.join(" ") +
        (offset_ms > 0 ? " behind" : " ahead of") +
        " the server's time. The draws and tickets follow the server's time; please set the computer's clock right."
    );
}

// ---- a placement left unanswered ----

// Whether an unanswered placement may go again by itself: only on the day
// it was placed and while every one of its draws still takes bets (draw ids
// repeat every day: yesterday's would become today's ticket). draw_ends and
// bet_lock are null when not known.
export function placement_resends_itself(placed_at_ms, draw_ends, bet_lock, now) {
    if (!draw_ends || bet_lock === null || bet_lock === undefined) return false;
    if (day_text(new Date(placed_at_ms)) !== day_text(now)) return false;
    return draw_ends.every((round_end) => draw_takes_bets({ round_end }, bet_lock, now));
}
