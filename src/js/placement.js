// Placing the pending bets as one ticket, and claiming a ticket's win.
//
// A placement is written to the local database, its exact request and key,
// before it is first sent, and stays there until the server has answered it
// (it is "unsettled"). Meanwhile no bet can be changed and Bet sends exactly
// that request again; a game screen that starts and finds one sends it before
// anything else can be placed. The server answers a repeated key with its
// first answer, so a ticket is placed once however often it is sent, and a
// ticket it took is stored and printed once.

var PLACEMENT_NO_REPLY = "No answer from the server: this ticket is not confirmed yet. Your bets are kept and " +
    "cannot be changed until it is. Press Resend to send the same ticket again: it cannot be placed twice.";
var CLAIM_NO_REPLY = "No answer from the server: the claim is not settled. Claim the same ticket again: " +
    "a win is never paid twice.";
var CLAIM_NO_RESULT = "The server's answer did not say whether the ticket wins. Claim it again.";

// ---- the placement's state ----

// The placement whose answer has not arrived: {request_key, request_json,
// ticket (the record's fields taken at the press)}, or null.
var unsettled_placement = null;
// While a placement is read, kept or sent, Bet takes no second press.
var placement_sending = false;

function bets_locked() {
    return placement_sending || unsettled_placement !== null;
}

function show_placement_state() {
    var locked = bets_locked();
    $("body").toggleClass("bets_locked", locked).toggleClass("placing_bet", placement_sending);
    $("#searchInputGlobal, #searchIpnput, #full_chart_search_input").prop("readonly", locked);
    $("#bet_pace_btn").text(placement_sending ? "Wait..." : unsettled_placement ? "Resend" : "Bet");
}

// Clicks on the charts change bets; while a placement is unsettled they are
// stopped before any chart's own handler sees them, whatever sent them.
function bind_bet_lock() {
    document.querySelector("#chart_container").addEventListener("click", function (event) {
        if (!bets_locked()) return;
        event.stopPropagation();
        event.preventDefault();
    }, true);
}

function set_placement_sending(sending) {
    placement_sending = sending;
    show_placement_state();
}

// ---- the kept placement ----

function sum_of_stakes(bets) {
    return Object.keys(bets).reduce(function (sum, number) { return sum + bets[number]; }, 0);
}

// What Bet stakes, read when it is pressed.
function read_placement() {
    var game_ids = get_selected_games("ids");
    var last_id = Math.max.apply(null, game_ids);
    var $last = $('.bazar_time_select_list .game_time_select_element[data-game_id="' + last_id + '"]').first();
    var placement = {
        username: localStorage.getItem("user_username"),
        market_id: localStorage.getItem("current_market"),
        game_ids: game_ids,
        game_texts: get_selected_games("time"),
        max_game_end_time: $last.attr("data-round_end") || "",
    };
    return Promise.all([get_ticket_date(), fetch_bets_json()]).then(function (read) {
        placement.lines = read[0];
        placement.place = read[1].betsJson;
        // Counted from the bets read here, not taken from the screen: the
        // figure there can still be waiting for the last click's recount.
        placement.amount = play_total_text(sum_of_stakes(placement.place), game_ids.length);
        $("#play_balance").text(placement.amount);
        return placement;
    });
}

// Writes the placement down with a new key before anything is sent.
function keep_placement(placement) {
    var request_key = new_request_key();
    var kept = {
        request_key: request_key,
        request_json: keyed_body_text({
            username: placement.username,
            market_id: placement.market_id,
            game_ids: placement.game_ids,
            amount: placement.amount,
            place: placement.place,
        }, request_key),
        ticket: ticket_fields_at_press(placement),
    };
    return run_pending("keep_placement", "INSERT INTO unsettled_placements (request_key, request_json, ticket_json, created_at) " +
        "VALUES ($1, $2, $3, $4);", [kept.request_key, kept.request_json, JSON.stringify(kept.ticket), new Date().toISOString()])
    .then(function () {
        unsettled_placement = kept;
        return kept;
    });
}

// The placement an earlier run left unsettled, or null.
function read_kept_placement() {
    return read_pending("SELECT request_key, request_json, ticket_json FROM unsettled_placements ORDER BY created_at LIMIT 1;", [])
    .then(function (rows) {
        if (!rows.length) return null;
        return { request_key: rows[0].request_key, request_json: rows[0].request_json, ticket: JSON.parse(rows[0].ticket_json) };
    });
}

var FORGET_PLACEMENT_SQL = "DELETE FROM unsettled_placements WHERE request_key = $1;";

// ---- the answer ----

// The ticket is stored, the placement forgotten and the pending rows cleared
// in one transaction: whatever happens to the terminal, a ticket the server
// took is neither placed again nor stored twice.
function on_placement_accepted(kept, ticket_id) {
    show_notice("Bet Placed Successfully");
    var encoded = encode_placed_ticket(kept.ticket, ticket_id);
    return clear_pending_with("the placed ticket", [
        [INSERT_TICKET_SQL, [String(ticket_id), encoded]],
        [FORGET_PLACEMENT_SQL, [kept.request_key]],
    ]).then(function () {
        unsettled_placement = null;
        sync_balance();
        print_ticket(ticket_id, encoded);
    }, function () {
        show_notice("Ticket " + ticket_id + " was placed, but this terminal could not store it. " +
            "Press Resend to store and print it: it will not be placed again.");
    });
}

// The server refused: the bets stay as they are and can be changed again.
function on_placement_refused(kept, message) {
    playSound("error_sound_effect");
    show_notice(message);
    // Not forgotten, it stays unsettled: Resend is refused again.
    return run_pending("forget_placement", FORGET_PLACEMENT_SQL, [kept.request_key])
        .then(function () { unsettled_placement = null; }, function () {});
}

function on_placement_unanswered() {
    playSound("error_sound_effect");
    show_notice(PLACEMENT_NO_REPLY);
}

function send_kept_placement(kept) {
    return send_money_action("/api/counters/bidPlaced/", kept.request_json).then(function (reply) {
        var data = reply.data || {};
        if (reply.success && data.status === "success") return on_placement_accepted(kept, data.ticket_id);
        return on_placement_refused(kept, (reply.success ? data.msg : reply.message) || REFUSED_WITHOUT_REASON);
    }, function (failure) {
        if (failure.answered) return on_placement_refused(kept, failure_sentence(failure));
        on_placement_unanswered();
    });
}

// ---- Bet ----

function place_bet() {
    if (placement_sending) return;
    playSound("submit_bid_sound");
    set_placement_sending(true);
    var kept = unsettled_placement ? Promise.resolve(unsettled_placement) : read_placement().then(keep_placement);
    kept.then(send_kept_placement, function (error) {
        console.warn("the bets could not be read or kept:", error);
        show_notice("The pending bets could not be read, nothing was placed. Try again.");
    }).then(function () { set_placement_sending(false); });
}

// At start-up: a placement left unsettled by an earlier run is sent again
// before anything else can be placed.
function resume_kept_placement() {
    set_placement_sending(true);
    return read_kept_placement().then(function (kept) {
        if (!kept) return;
        unsettled_placement = kept;
        return send_kept_placement(kept);
    }).catch(function (error) {
        console.warn("the unsettled placement could not be read:", error);
    }).then(function () { set_placement_sending(false); });
}

// ---- claiming ----

function announce_claim(data) {
    if (Number(data.win_amount) > 0) {
        playSound("win_sound");
        speakText("Congratulation! You Win Rupees " + data.win_amount);
        show_notice("Congratulation! You Win Rs. " + data.win_amount);
        sync_balance();
        sync_total_claim();
    } else {
        speakText(data.msg);
        show_notice(data.msg);
    }
}

// The same code claimed again while its claim is unanswered goes with the
// same key, so a win already paid is answered with the win again.
function claim_win(barcode) {
    run_money_action("claim", "/api/counters/claimBet", { user_id: localStorage.getItem("user_id"), ticket_id: barcode })
        .then(function (reply) {
            if (reply.data && typeof reply.data === "object") announce_claim(reply.data);
            else show_notice(CLAIM_NO_RESULT);
            $("#barcode_claim").val("");
        }, function (failure) {
            show_notice(failure_sentence(failure, CLAIM_NO_REPLY));
            // Without any answer the code (a scanned one too) stays in the
            // field, so that Claim sends it again with its key.
            $("#barcode_claim").val(failure.answered ? "" : barcode);
        });
}
