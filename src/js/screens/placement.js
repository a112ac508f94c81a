// Placing the pending bets as one ticket.
//
// Bet takes a snapshot of everything the ticket and its receipt need at the
// moment it is pressed, and writes it to the local database with its exact
// request and key before it is first sent; it stays there until the server
// has answered (it is "unsettled"). Meanwhile no bet can be changed and Bet
// sends exactly that request again; a game screen that starts and finds one
// sends it before anything else can be placed, when it is of the same day
// and its draws still take bets, and otherwise asks the counter. The server
// answers a repeated key with its first answer, so a ticket is placed once
// however often it is sent, and a ticket it took is stored and printed once.

import { bet_lock_changed, bets_locked, placement_in_flight, placement_unsettled, set_bet_lock } from "./bet_lock.js";
import { chosen_draws, follow_clock, market_in_force } from "./market_draws.js";
import { market_loading } from "./markets.js";
import { refresh_balance } from "./account_box.js";
import { current_play_total, show_play_total } from "./play_total.js";
import { keyed_body_text, new_request_key, REFUSED_WITHOUT_REASON, request } from "../api.js";
import { account_fields } from "../account.js";
import { now } from "../clock.js";
import {
    forget_placement_row,
    forget_placement_statement,
    keep_placement_row,
    read_kept_placement,
} from "../unsettled_placements.js";
import {
    clear_pending_with,
    load_pending_bets,
    pending_motors,
    pending_rows,
    pending_total,
    stakes_by_number,
} from "../pending_bets.js";
import { print_ticket, store_ticket_statement } from "../ticket_store.js";
import { queue_dialog, show_notice } from "../notices.js";
import { play_sound } from "../sound.js";
import { ticket_bet_lines, placed_ticket_record } from "../rules/ticket_record.js";
import { clock_label, day_label, draw_time_label, placement_resends_itself } from "../rules/draw_rules.js";

const PLACEMENT_NO_REPLY =
    "No answer from the server: this ticket is not confirmed yet. Your bets are kept and " +
    "cannot be changed until it is. Press Resend to send the same ticket again: it cannot be placed twice.";

// The placement whose answer has not arrived (as unsettled_placements.js
// keeps it), or null.
let unsettled_placement = null;

function show_placement_state() {
    const locked = bets_locked();
    const placing = placement_in_flight();
    $("body").toggleClass("bets_locked", locked).toggleClass("placing_bet", placing);
    $("#searchInputGlobal, #searchIpnput, #full_chart_search_input").prop("readonly", locked);
    $("#bet_pace_btn").text(placing ? "Wait..." : placement_unsettled() ? "Resend" : "Bet");
}

function settle(kept) {
    unsettled_placement = kept;
    set_bet_lock({ unsettled: kept !== null });
}

// ---- the snapshot ----

// Everything Bet stakes and its receipt shows, taken when it is pressed:
// the market is the one the bets were placed on, even if another is shown
// by the time the answer arrives (or the terminal has been restarted).
function take_snapshot() {
    const draws = chosen_draws();
    const last = draws.reduce(
        (latest, draw) => (latest === null || draw.game_id > latest.game_id ? draw : latest),
        null,
    );
    const account = account_fields();
    const market = market_in_force();
    const amount = current_play_total();
    // The play total shown can lag behind the last click; the text sent is
    // counted here from the bets themselves, and shown.
    show_play_total();
    return {
        draw_ends: draws.map((draw) => draw.round_end),
        bet_lock: market.bet_lock,
        request: {
            username: account.username,
            market_id: market.id,
            game_ids: draws.map((draw) => draw.game_id),
            amount,
            place: stakes_by_number(),
        },
        receipt: {
            draw_time: draw_time_label(last ? last.round_end : ""),
            counter_name: account.username,
            bazar_name: market.name,
            table: ticket_bet_lines(pending_rows(), pending_motors()),
            game_time: draws.map((draw) => draw.label),
            total_points: amount,
        },
    };
}

// Writes the snapshot down with a new key before anything is sent.
function keep_placement(snapshot) {
    const request_key = new_request_key();
    const kept = {
        request_key,
        request_json: keyed_body_text(snapshot.request, request_key),
        receipt: snapshot.receipt,
        placed_at: now().getTime(),
        draw_ends: snapshot.draw_ends,
        bet_lock: snapshot.bet_lock,
    };
    return keep_placement_row(kept).then(() => {
        settle(kept);
        return kept;
    });
}

// ---- the answer ----

// The ticket is stored, the placement forgotten and the pending bets cleared
// in one transaction: whatever happens to the terminal, a ticket the server
// took is neither placed again nor stored twice. Then its receipt prints.
function on_placement_accepted(kept, ticket_id) {
    show_notice("Bet Placed Successfully");
    // A late answer prints the moment the ticket was placed.
    const encoded = placed_ticket_record(kept.receipt, ticket_id, new Date(kept.placed_at));
    return clear_pending_with("the placed ticket", [
        store_ticket_statement(ticket_id, encoded),
        forget_placement_statement(kept.request_key),
    ]).then(
        () => {
            settle(null);
            refresh_balance();
            print_ticket(ticket_id, encoded);
        },
        () => {
            show_notice(
                "Ticket " +
                    ticket_id +
                    " was placed, but this terminal could not store it. " +
                    "Press Resend to store and print it: it will not be placed again.",
            );
        },
    );
}

// The server refused: the bets stay as they are and can be changed again.
function on_placement_refused(kept, message) {
    play_sound("error_sound_effect");
    show_notice(message);
    // Not forgotten, it stays unsettled: Resend is refused again.
    return forget_placement_row(kept.request_key).then(
        () => settle(null),
        () => {},
    );
}

function send_kept_placement(kept) {
    return request({
        path: "/api/counters/bidPlaced/",
        body_text: kept.request_json,
        money_action: true,
        shown: false,
    }).then(
        (reply) => {
            const data = reply.data || {};
            if (data.status === "success") return on_placement_accepted(kept, data.ticket_id);
            return on_placement_refused(kept, data.msg || REFUSED_WITHOUT_REASON);
        },
        (failure) => {
            if (failure.answered) return on_placement_refused(kept, failure.message);
            play_sound("error_sound_effect");
            show_notice(PLACEMENT_NO_REPLY);
        },
    );
}

// ---- a placement of an earlier day, or whose draws have closed ----

function placement_summary(kept) {
    const placed = new Date(kept.placed_at);
    const receipt = kept.receipt || {};
    return (
        "Placed on " +
        day_label(placed).replace(/-/g, "/") +
        " at " +
        clock_label(placed) +
        ": " +
        String(receipt.bazar_name || "") +
        ", draws " +
        (receipt.game_time || []).join(", ") +
        ", total " +
        String(receipt.total_points || "") +
        ". The server did not say whether it took this ticket. Look for it in My Records: if it is there, " +
        "it was placed, so discard this one; if it is not, send it again (it is sent for today's draws)."
    );
}

// The counter decides: send it again, discard it (its bets stay pending),
// or decide later (Bet asks again).
function ask_about_kept_placement(kept) {
    return queue_dialog((dialogs) =>
        dialogs.fire({
            title: "A ticket was not confirmed",
            text: placement_summary(kept),
            icon: "warning",
            showDenyButton: true,
            showCancelButton: true,
            confirmButtonText: "Send it again",
            denyButtonText: "Discard it",
            cancelButtonText: "Later",
            allowOutsideClick: false,
            background: "#ecfaec",
        }),
    ).then((outcome) => {
        if (outcome && outcome.isConfirmed) return send_kept_placement(kept);
        if (outcome && outcome.isDenied) return forget_placement_row(kept.request_key).then(() => settle(null));
    });
}

function resends_itself(kept) {
    return placement_resends_itself(kept.placed_at, kept.draw_ends, kept.bet_lock, now());
}

// ---- Bet ----

// Why the bets as they stand cannot be placed, or null. The draws are
// brought up to the moment first: a draw that closed since the last tick
// is not sent, and the counter sees the total change before anything goes.
function reason_not_to_place() {
    const loading = market_loading();
    if (loading) return "The draws of " + loading.name + " are still loading. Press Bet again when they show.";
    if (market_in_force().id === null) return "No market is loaded yet. Choose a market, then press Bet again.";
    const chosen_before = chosen_draws()
        .map((draw) => draw.game_id)
        .join(",");
    follow_clock(now());
    const chosen = chosen_draws();
    if (chosen.map((draw) => draw.game_id).join(",") !== chosen_before)
        return "A chosen draw has just closed for bets. Check the draws and the total, then press Bet again.";
    if (pending_total() <= 0) return "There are no bets to place. Enter your bets first.";
    if (chosen.length === 0) return "No draw is chosen. Choose the draws to bet on, then press Bet again.";
    return null;
}

function place_bet() {
    if (placement_in_flight()) return;
    play_sound("submit_bid_sound");
    set_bet_lock({ placing: true });
    if (unsettled_placement && !resends_itself(unsettled_placement)) {
        ask_about_kept_placement(unsettled_placement).finally(() => set_bet_lock({ placing: false }));
        return;
    }
    const kept = unsettled_placement
        ? Promise.resolve(unsettled_placement)
        : load_pending_bets().then(() => {
              const reason = reason_not_to_place();
              if (reason === null) return keep_placement(take_snapshot());
              play_sound("error_sound_effect");
              show_notice(reason);
              return null;
          });
    kept.then(
        (placement) => placement && send_kept_placement(placement),
        (error) => {
            console.warn("the bets could not be read or kept:", error);
            show_notice("The pending bets could not be read, nothing was placed. Try again.");
        },
    ).then(() => set_bet_lock({ placing: false }));
}

// Clicks on the charts change bets; while bets are locked they are stopped
// before any chart's own handler sees them, whatever sent them.
function guard_chart_clicks() {
    document.querySelector("#chart_container").addEventListener(
        "click",
        (event) => {
            if (!bets_locked()) return;
            event.stopPropagation();
            event.preventDefault();
        },
        true,
    );
}

// Binds Bet; a placement left unsettled by an earlier run is sent again
// before anything else can be placed, or put to the counter.
export function bind_placement() {
    bet_lock_changed.listen(show_placement_state);
    guard_chart_clicks();
    $("#bet_pace_btn").off("click").on("click", place_bet);
    set_bet_lock({ placing: true });
    return read_kept_placement()
        .then((kept) => {
            if (!kept) return;
            settle(kept);
            if (resends_itself(kept)) return send_kept_placement(kept);
            // Asked without waiting: the answer may come much later.
            ask_about_kept_placement(kept);
        })
        .catch((error) => console.warn("the unsettled placement could not be read:", error))
        .then(() => set_bet_lock({ placing: false }));
}
