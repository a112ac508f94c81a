// The placed tickets this terminal keeps (their encoded records, for
// re-prints) and the one way a receipt is printed.

import { read_rows } from "./local_database.js";
import { show_notice } from "./notices.js";
import { play_sound } from "./sound.js";

// The statement that stores a placed ticket's encoded record, to run inside
// the transaction that settles its placement.
export function store_ticket_statement(ticket_id, encoded) {
    return ["INSERT INTO tickets (ticket_id, ticket_data) VALUES ($1, $2);", [String(ticket_id), encoded]];
}

const PRINT_LANGUAGES = ["en", "marathi"];
const PRINT_LANGUAGE_KEY = "ln_mode";

export function print_language() {
    return localStorage.getItem(PRINT_LANGUAGE_KEY) || PRINT_LANGUAGES[0];
}

export function set_print_language(language) {
    localStorage.setItem(PRINT_LANGUAGE_KEY, language);
}

// The encoded record of a stored ticket, or undefined.
export function stored_ticket(ticket_id) {
    return read_rows("SELECT ticket_data FROM tickets WHERE ticket_id = $1;", [String(ticket_id)]).then((rows) =>
        rows.length ? rows[0].ticket_data : undefined,
    );
}

// Prints a ticket's receipt, marked as a copy when it is printed again; a
// failure tells the counter the printer's own reason and where to print it
// again. Resolves true once printed.
export function print_ticket(ticket_id, encoded, { copy = false } = {}) {
    return __HOST__.core.invoke("print_recipt", { ticketData: encoded, lnMode: print_language(), copy }).then(
        () => true,
        (error) => {
            console.warn("the receipt was not printed:", error);
            play_sound("error_sound_effect");
            show_notice(
                "The receipt of ticket " +
                    ticket_id +
                    " was not printed (" +
                    String(error) +
                    "). Print it again with Re Print in My Records.",
            );
            return false;
        },
    );
}
