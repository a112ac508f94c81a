// The live channel: results and operator messages as the server announces
// them (a message also refreshes the balance), and the dot in the account
// box that tells whether it is up.

import { take_live_result } from "./results_row.js";
import { refresh_balance, show_message } from "./account_box.js";
import { API_BASE_URL } from "../installation.js";
import { counter_display_name } from "../account.js";
import { speak } from "../sound.js";

const LIVE_NAMESPACE = "/tweb_socket";

// Green while the channel is up, red while it is down (results and messages
// may then be late), grey until the first connection.
function show_live_state(state) {
    const $dot = $(".live_state");
    $dot.removeClass("live_up live_down").addClass(state === "up" ? "live_up" : state === "down" ? "live_down" : "");
    $dot.attr(
        "title",
        state === "up"
            ? "Live results connected"
            : state === "down"
              ? "Live results offline, reconnecting: results may be late"
              : "Connecting to live results",
    );
}

export function open_live_channel() {
    const socket = io(API_BASE_URL + LIVE_NAMESPACE, {
        transports: ["websocket", "polling"],
        reconnection: true,
        reconnectionAttempts: Infinity,
        reconnectionDelayMax: 5000,
    });
    // The server keeps who this terminal is across a reconnection it
    // recovers; a connection it could not recover is a new one, and the
    // terminal registers again.
    socket.on("connect", () => {
        show_live_state("up");
        if (!socket.recovered) socket.emit("registerUser", counter_display_name());
    });
    socket.on("disconnect", () => show_live_state("down"));
    socket.on("connect_error", () => show_live_state("down"));
    socket.on("brodcast_counter", (event) => {
        const message = event && event.message;
        if (message === undefined || message === null) return;
        speak(String(message));
        show_message(message);
        // The operator tells a counter of what changed its balance (a credit,
        // a refund): the balance is read again.
        refresh_balance();
    });
    socket.on("old_result", (event) => {
        if (!event || !event.result) return;
        take_live_result({
            market_id: event.market_id,
            market_name: event.market_name ? String(event.market_name) : "",
            game_id: event.game_id,
            round_date: event.round_date ? String(event.round_date) : undefined,
            round_end: event.round_end ? String(event.round_end) : undefined,
            time: String(event.time),
            result: event.result,
        });
    });
    return socket;
}
