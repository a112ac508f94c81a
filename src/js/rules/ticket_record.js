// The ticket record: what a receipt shows, as a JSON object with its keys in
// a fixed order, handed on as base64 of its compact UTF-8 JSON text. The
// printer program reads it back the other way round.

import { pending_bet_groups } from "./bet_groups.js";
import { tile_text } from "./entry_line.js";
import { clock_label, day_label } from "./draw_rules.js";

const TICKET_COMPANY = "Vantoria";

// fields: date, draw_time, ticket_id, ticket_time, counter_name,
// bazar_name, table (bet lines), game_time (draw names), total_points.
export function build_ticket_record(fields) {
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

export function encode_ticket(record) {
    const bytes = new TextEncoder().encode(JSON.stringify(record));
    let binary = "";
    for (let i = 0; i < bytes.length; i += 1) binary += String.fromCharCode(bytes[i]);
    return btoa(binary);
}

// The receipt's bet lines: each bet once, at its whole stake.
export function ticket_bet_lines(rows, motors) {
    return pending_bet_groups(rows, motors).map((group) => tile_text(group.number, group.stake, group.code));
}

// The encoded record of a ticket the server took: what Bet captured when it
// was pressed (the snapshot's receipt fields), the ticket's id, and the date
// and time of its acceptance.
export function placed_ticket_record(receipt_fields, ticket_id, accepted_at) {
    return encode_ticket(
        build_ticket_record({
            ...receipt_fields,
            date: day_label(accepted_at),
            ticket_id,
            ticket_time: clock_label(accepted_at),
        }),
    );
}
