// Placing the pending bets as one ticket, and claiming a ticket's win.

var PLACEMENT_NO_REPLY = "No reply from the server: the bet was not confirmed and your bets are kept. " +
    "Check the connection and My Records before pressing Bet again.";
var CLAIM_NO_REPLY = "No reply from the server: the ticket was not settled. Check the connection and claim it again.";
var CLAIM_NO_RESULT = "The server's answer did not say whether the ticket wins. Claim it again.";

// ---- the placement in flight ----

// While a placement runs, Bet takes no second press and no bet can be
// entered or cleared, so the full clear that follows acceptance removes
// exactly what was placed.
var placement_in_flight = false;

function show_placement_busy(busy) {
    placement_in_flight = busy;
    $("body").toggleClass("placing_bet", busy);
    $("#searchInputGlobal, #searchIpnput, #full_chart_search_input").prop("readonly", busy);
    $("#bet_pace_btn").text(busy ? "Wait..." : "Bet");
}

// ---- placing ----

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

function on_placement_accepted(placement, ticket_id) {
    show_notice("Bet Placed Successfully");
    clear_chart_table();
    sync_balance();
    var ln_mode = localStorage.getItem("ln_mode") || LN_MODS[0];
    var encoded = return_ticket(placement.max_game_end_time, ticket_id, placement.username, placement.lines,
        placement.game_texts, placement.amount);
    __HOST__.core.invoke("print_recipt", { ticketData: encoded, lnMode: ln_mode }).catch(function (error) {
        console.warn("the receipt was not printed:", error);
    });
}

function on_placement_refused(message) {
    show_notice(message);
    playSound("error_sound_effect");
}

function send_placement(placement) {
    return api_request({
        method: "POST",
        url: API_BASE_URL + "/api/counters/bidPlaced/",
        body: {
            username: placement.username,
            market_id: placement.market_id,
            game_ids: placement.game_ids,
            amount: placement.amount,
            place: placement.place,
        },
        no_reply_message: PLACEMENT_NO_REPLY,
    }, function (reply) {
        var data = reply.data || {};
        if (reply.success && data.status === "success") on_placement_accepted(placement, data.ticket_id);
        else on_placement_refused(reply.success ? data.msg : reply.message);
    }, function () {
        playSound("error_sound_effect");
    });
}

function place_bet() {
    if (placement_in_flight) return;
    playSound("submit_bid_sound");
    show_placement_busy(true);
    read_placement().then(send_placement).then(function () { show_placement_busy(false); }, function (error) {
        show_placement_busy(false);
        if (error && error.readyState !== undefined) return; // answered by the failure steps
        console.warn("the bets could not be read:", error);
        show_notice("The pending bets could not be read, nothing was placed. Try again.");
    });
}

// ---- claiming ----

function announce_claim(data) {
    if (Number(data.win_amount) > 0) {
        playSound("win_sound");
        speakText("Congratulation! You Win Rupees " + data.win_amount);
        show_notice("Congratulation! You Win Rs. " + data.win_amount);
        sync_balance();
    } else {
        speakText(data.msg);
        show_notice(data.msg);
    }
}

function claim_win(barcode) {
    api_request({
        method: "POST",
        url: API_BASE_URL + "/api/counters/claimBet",
        body: { user_id: localStorage.getItem("user_id"), ticket_id: barcode },
        no_reply_message: CLAIM_NO_REPLY,
    }, function (reply) {
        if (reply.data && typeof reply.data === "object") announce_claim(reply.data);
        else show_notice(CLAIM_NO_RESULT);
        $("#barcode_claim").val("");
    }, function (xhr, message) {
        // Without any answer the code stays for another try.
        if (message !== undefined) $("#barcode_claim").val("");
    });
}
