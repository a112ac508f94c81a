// The account box and the bottom bar's claims total: the counter's name,
// balance and claims, and the moving message line.

import { post, get } from "../api.js";
import { account_fields, counter_display_name } from "../account.js";

export function show_counter_name() {
    const name = counter_display_name();
    $("#user_name_display").text(name).attr("title", name);
}

export function refresh_balance() {
    return post("/api/counters/get_balance", { user_id: account_fields().user_id }, { quiet: true }).then(
        (reply) => {
            const balance = String((reply.data || {}).balance);
            $("#user_balance_display").text(balance);
            $("#total_points").text(balance);
        },
        () => {},
    );
}

export function refresh_claims_total() {
    return post("/api/counters/get_total_claim", { user_id: account_fields().user_id }, { quiet: true }).then(
        (reply) => {
            $("#total_claim").text(String((reply.data || {}).total_claim));
        },
        () => {},
    );
}

// ---- the message line ----

// The line's speed, in multiples of its font size per second (about ten
// characters a second).
const MESSAGE_SPEED_EM_PER_S = 6;

// The line travels its own width (one frame of lead-in and the text), so its
// duration follows every change of its size: a new message, a resized window,
// the game view shown again.
export function pace_message_line() {
    const box = document.getElementById("message_box");
    new ResizeObserver(() => {
        const travel_px = box.getBoundingClientRect().width;
        if (travel_px === 0) return;
        const font_px = parseFloat(getComputedStyle(box).fontSize);
        box.style.animationDuration = (travel_px / (font_px * MESSAGE_SPEED_EM_PER_S)).toFixed(2) + "s";
    }).observe(box);
}

export function show_message(message) {
    $("#message_box").text(String(message));
}

export function refresh_message() {
    return get("/api/counters/get_message_box", {}, { quiet: true }).then(
        (reply) => {
            const first = (((reply || {}).data || {}).message_box || [])[0];
            if (first && first.message !== undefined && first.message !== null) show_message(first.message);
        },
        () => {},
    );
}
