// The ticket store: every placed ticket's encoded record, kept for
// re-prints, and the record built from what was placed.

var INSERT_TICKET_SQL = "INSERT INTO tickets (ticket_id, ticket_data) VALUES ($1, $2);";

function getTicketData(ticket_id) {
    return read_pending("SELECT ticket_data FROM tickets WHERE ticket_id = $1;", [String(ticket_id)])
        .then(function (rows) { return rows.length ? rows[0].ticket_data : undefined; });
}

// The bet lines of the pending rows, as the receipt prints them.
function get_ticket_date() {
    return read_pending("SELECT * FROM charts ORDER BY id;", []).then(function (rows) {
        return ticket_bet_lines(rows, motor_keys_now());
    });
}

function active_market_name() {
    return $.trim($(".bazar_select.bg-green-gradient").first().text());
}

// What a ticket's record takes from the moment Bet is pressed: the market
// is the one the bets were placed on, even if another is active by the time
// the server's answer arrives (or the terminal has been restarted).
function ticket_fields_at_press(placement) {
    return {
        draw_time: draw_time_label(placement.max_game_end_time),
        counter_name: placement.username,
        bazar_name: active_market_name(),
        table: placement.lines,
        game_time: placement.game_texts,
        total_points: placement.amount,
    };
}

// The encoded record of a ticket the server took; the date and the time are
// those of its acceptance.
function encode_placed_ticket(fields, ticket_id) {
    var now = moment();
    return encode_ticket(build_ticket_record($.extend({
        date: now.format("DD-MM-YYYY"),
        ticket_id: ticket_id,
        ticket_time: now.format("hh:mm A"),
    }, fields)));
}

// Prints a stored or new ticket; a failure tells the counter why, and where
// to print it again. Resolves true once printed.
function print_ticket(ticket_id, encoded) {
    var ln_mode = localStorage.getItem("ln_mode") || LN_MODS[0];
    return __HOST__.core.invoke("print_recipt", { ticketData: encoded, lnMode: ln_mode }).then(function () {
        return true;
    }, function (error) {
        console.warn("the receipt was not printed:", error);
        playSound("error_sound_effect");
        show_notice("The receipt of ticket " + ticket_id + " was not printed (" + String(error) +
            "). Print it again with Re Print in My Records.");
        return false;
    });
}
