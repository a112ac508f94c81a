// The placement whose answer has not arrived, kept in the terminal's
// database from before it is first sent until the server has answered, so
// that it is sent again with its key, never as a new ticket.
//
// A kept placement: request_key; request_json (the exact text sent);
// receipt (the receipt's fields, taken when Bet was pressed); placed_at
// (milliseconds, the terminal's clock then); draw_ends (the draws' round
// ends) and bet_lock (the market's, in minutes), or null for a placement
// kept by an older terminal that did not write them down.

import { read_rows, run_statement } from "./local_database.js";

const FORGET_PLACEMENT_SQL = "DELETE FROM unsettled_placements WHERE request_key = $1;";

// The statement that forgets a kept placement, to run inside the
// transaction that stores its ticket.
export function forget_placement_statement(request_key) {
    return [FORGET_PLACEMENT_SQL, [request_key]];
}

export function keep_placement_row(kept) {
    return run_statement(
        "keep_placement",
        "INSERT INTO unsettled_placements (request_key, request_json, ticket_json, created_at) VALUES ($1, $2, $3, $4);",
        [
            kept.request_key,
            kept.request_json,
            JSON.stringify({
                receipt: kept.receipt,
                placed_at: kept.placed_at,
                draw_ends: kept.draw_ends,
                bet_lock: kept.bet_lock,
            }),
            new Date(kept.placed_at).toISOString(),
        ],
    );
}

function kept_from_row(row) {
    const stored = JSON.parse(row.ticket_json);
    // An older terminal kept the receipt's fields alone.
    if (!stored.receipt) {
        return {
            request_key: row.request_key,
            request_json: row.request_json,
            receipt: stored,
            placed_at: Date.parse(row.created_at),
            draw_ends: null,
            bet_lock: null,
        };
    }
    return { request_key: row.request_key, request_json: row.request_json, ...stored };
}

// The placement an earlier run left unsettled, or null.
export function read_kept_placement() {
    return read_rows(
        "SELECT request_key, request_json, ticket_json, created_at FROM unsettled_placements ORDER BY created_at LIMIT 1;",
    ).then((rows) => (rows.length ? kept_from_row(rows[0]) : null));
}

export function forget_placement_row(request_key) {
    return run_statement("forget_placement", FORGET_PLACEMENT_SQL, [request_key]);
}
