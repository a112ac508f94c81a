// Placing the pending bets as one ticket.
//
// Bet takes a snapshot of everything the ticket and its receipt need at the
// moment it is pressed, and writes it to the local database with its exact
// request and key before it is first sent; it stays there until the server
// has answered (it is "unsettled"). Meanwhile no bet can be changed and Bet
// sends exactly that request again; a game screen that starts and finds one
// sends it before anything else can be placed. The server answers a repeated
// key with its first answer, so a ticket is placed once however often it is
// sent, and a ticket it took is stored and printed once.

import { bet_lock_changed, bets_locked, placement_in_flight, placement_unsettled, set_bet_lock } from "./bet_lock.js";
import { chosen_draws, follow_clock, market_in_force } from "./market_draws.js";
import { market_loading } from "./markets.js";
import { refresh_balance } from "./account_box.js";
import { current_play_total } from "./play_total.js";
import { keyed_body_text, new_request_key, REFUSED_WITHOUT_REASON, request } from "../api.js";
import { account_fields } from "../account.js";
import { read_rows, run_statement } from "../local_database.js";
import {
    clear_pending_with,
    load_pending_bets,
    pending_motors,
    pending_rows,
    pending_total,
    stakes_by_number,
} from "../pending_bets.js";
import { print_ticket, STORE_TICKET_SQL } from "../ticket_store.js";
import { show_notice } from "../notices.js";
import { play_sound } from "../sound.js";
import { ticket_bet_lines, placed_ticket_record } from "../rules/ticket_record.js";
import { draw_time_label } from "../rules/draw_rules.js";

const PLACEMENT_NO_REPLY =
    "No answer from the server: this ticket is not confirmed yet. Your bets are kept and " +
    "cannot be changed until it is. Press Resend to send the same ticket again: it cannot be placed twice.";
const FORGET_PLACEMENT_SQL = "DELETE FROM unsettled_placements WHERE request_key = $1;";

// The placement whose answer has not arrived: {request_key, request_json,
// ticket (the receipt's fields taken at the press)}, or null.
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
    // counted here from the bets themselves.
    $("#play_balance").text(amount);
    return {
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
        ticket: snapshot.receipt,
    };
    return run_statement(
        "keep_placement",
        "INSERT INTO unsettled_placements (request_key, request_json, ticket_json, created_at) VALUES ($1, $2, $3, $4);",
        [kept.request_key, kept.request_json, JSON.stringify(kept.ticket), new Date().toISOString()],
    ).then(() => {
        settle(kept);
        return kept;
    });
}

// The placement an earlier run left unsettled, or null.
function read_kept_placement() {
    return read_rows(
        "SELECT request_key, request_json, ticket_json FROM unsettled_placements ORDER BY created_at LIMIT 1;",
    ).then((rows) =>
        rows.length
            ? {
                  request_key: rows[0].request_key,
                  request_json: rows[0].request_json,
                  ticket: JSON.parse(rows[0].ticket_json),
              }
            : null,
    );
}

// ---- the answer ----

// The ticket is stored, the placement forgotten and the pending bets cleared
// in one transaction: whatever happens to the terminal, a ticket the server
// took is neither placed again nor stored twice. Then its receipt prints.
function on_placement_accepted(kept, ticket_id) {
    show_notice("Bet Placed Successfully");
    const encoded = placed_ticket_record(kept.ticket, ticket_id, new Date());
    return clear_pending_with("the placed ticket", [
        [STORE_TICKET_SQL, [String(ticket_id), encoded]],
        [FORGET_PLACEMENT_SQL, [kept.request_key]],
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
    return run_statement("forget_placement", FORGET_PLACEMENT_SQL, [kept.request_key]).then(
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
    follow_clock(new Date());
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
// before anything else can be placed.
export function bind_placement() {
    bet_lock_changed.listen(show_placement_state);
    guard_chart_clicks();
    $("#bet_pace_btn").off("click").on("click", place_bet);
    set_bet_lock({ placing: true });
    return read_kept_placement()
        .then((kept) => {
            if (!kept) return;
            settle(kept);
            return send_kept_placement(kept);
        })
        .catch((error) => console.warn("the unsettled placement could not be read:", error))
        .then(() => set_bet_lock({ placing: false }));
}
