// The ticket record: what a receipt shows, as a JSON object with its keys in
// a fixed order, handed on as base64 of its compact UTF-8 JSON text. The
// printer program reads it back the other way round.

var TICKET_COMPANY = "Vantoria";

// fields: date, draw_time, ticket_id, ticket_time, counter_name,
// bazar_name, table (bet lines), game_time (draw names), total_points.
function build_ticket_record(fields) {
    return {
        company_name: TICKET_COMPANY,
        date: String(fields.date),
        draw_time: String(fields.draw_time),
        ticket_id: String(fields.ticket_id),
        ticket_time: String(fields.ticket_time),
        counter_name: String(fields.counter_name),
        bazar_name: String(fields.bazar_name),
        table: fields.table.map(String),
        game_time: fields.game_time.map(String),
        total_points: String(fields.total_points),
    };
}

function encode_ticket(record) {
    var bytes = new TextEncoder().encode(JSON.stringify(record));
    var binary = "";
    for (var i = 0; i < bytes.length; i += 1) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
}

// The receipt's bet lines: each bet once, at its whole stake.
function ticket_bet_lines(rows, motor_keys) {
    return pending_bet_groups(rows, motor_keys).map(function (group) {
        return tile_text(group.number, group.stake, group.code);
    });
}
