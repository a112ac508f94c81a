// The ticket id in what the counter claims with. A receipt's barcode holds
// the ticket id followed by one check character (ISO/IEC 7064 MOD 37,36 over
// the id, written with the alphabet 0-9A-Z), and a scanner types both; an id
// typed by hand has none.

const CHECK_MODULUS = 36;
const CHECK_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

function check_character_value(character) {
    const index = CHECK_ALPHABET.indexOf(character.toUpperCase());
    return index >= 0 ? index : character.charCodeAt(0) % CHECK_MODULUS;
}

// The check character the receipt prints after a ticket id.
export function check_character(ticket_id) {
    let product = CHECK_MODULUS;
    String(ticket_id)
        .split("")
        .forEach((character) => {
            let sum = (product + check_character_value(character)) % CHECK_MODULUS;
            if (sum === 0) sum = CHECK_MODULUS;
            product = (2 * sum) % (CHECK_MODULUS + 1);
        });
    return CHECK_ALPHABET.charAt((CHECK_MODULUS + 1 - product) % CHECK_MODULUS);
}

// The ticket id of a code: one that came in as a scan and ends in the check
// character of the rest loses it; anything else is an id typed whole.
export function ticket_id_of_code(code, came_as_scan) {
    const text = String(code).trim();
    if (!came_as_scan || text.length < 2) return text;
    const id = text.slice(0, -1);
    return check_character(id) === text.slice(-1).toUpperCase() ? id : text;
}

// Whether a code is a receipt's barcode as a scanner reads it: a ticket id
// of digits (six or more) and its check character.
export function is_receipt_barcode(code) {
    const text = String(code).trim();
    return /^\d{6,}[0-9A-Za-z]$/.test(text) && check_character(text.slice(0, -1)) === text.slice(-1).toUpperCase();
}
