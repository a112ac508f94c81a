// The terminal's clock: the server's time, as the Date of its answers tells
// it, so that draws open, lock and close when the server says they do, on a
// computer whose own clock is wrong (a flat clock battery is common). Until
// an answer has come it is the computer's clock.

import { signal } from "./signal.js";

// The offsets of the latest answers; their median stands, so that one slow
// answer does not move the clock.
const KEPT_SAMPLES = 5;
// An answer that took longer than this says too little about the moment.
const LONGEST_USEFUL_ROUND_TRIP_MS = 2000;
// A Date is to the second: the moment it stands for is half a second on.
const DATE_MIDDLE_MS = 500;

let samples = [];
let offset_ms = 0;

// The server's time less the computer's changed: {offset_ms}.
export const clock_offset_changed = signal();

export function now() {
    return new Date(Date.now() + offset_ms);
}

export function clock_offset_ms() {
    return offset_ms;
}

// The middle value (the lower of the two middle ones of an even count).
function median(values) {
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted[Math.floor((sorted.length - 1) / 2)];
}

// date_text: the Date of an answer; sent_at_ms and answered_at_ms: the
// computer's clock when the request left and its answer came.
export function take_server_date(date_text, sent_at_ms, answered_at_ms) {
    const server_ms = Date.parse(date_text || "");
    if (Number.isNaN(server_ms) || answered_at_ms - sent_at_ms > LONGEST_USEFUL_ROUND_TRIP_MS) return;
    samples = samples.concat([server_ms + DATE_MIDDLE_MS - (sent_at_ms + answered_at_ms) / 2]).slice(-KEPT_SAMPLES);
    const next = Math.round(median(samples));
    // Within a second the clocks agree as far as a Date can tell.
    if (Math.abs(next - offset_ms) < 1000 && samples.length > 1) return;
    offset_ms = next;
    clock_offset_changed.emit({ offset_ms });
}
