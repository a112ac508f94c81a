// The ticket store: every placed ticket's encoded record, kept for
// re-prints, and the record built from what was placed.

function save_ticket(ticket_id, base64) {
    return run_pending("save_ticket", "INSERT INTO tickets (ticket_id, ticket_data) VALUES ($1, $2);", [String(ticket_id), base64]);
}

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

// Builds, stores and returns the encoded record; the market, the date and
// the time are read now, when the placement has been accepted.
function return_ticket(max_game_end_time, ticket_id, username, globalBetsData, game_texts, amount) {
    var now = moment();
    var encoded = encode_ticket(build_ticket_record({
        date: now.format("DD-MM-YYYY"),
        draw_time: draw_time_label(max_game_end_time),
        ticket_id: ticket_id,
        ticket_time: now.format("hh:mm A"),
        counter_name: username,
        bazar_name: active_market_name(),
        table: globalBetsData,
        game_time: game_texts,
        total_points: amount,
    }));
    save_ticket(ticket_id, encoded).catch(function () {});
    return encoded;
}
