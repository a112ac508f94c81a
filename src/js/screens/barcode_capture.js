// The claim box and the scanner. A scanner types its code and Enter, each
// key within SCAN_KEY_GAP_MS of the last. Keys typed into an editable field
// belong to that field: the capture collects only keys that reach no field,
// and the claim box claims what it holds.

import { claim_win } from "./claims.js";
import { screen_locked } from "./screen_lock.js";
import { show_notice } from "../notices.js";
import { play_sound } from "../sound.js";
import { ticket_id_of_code } from "../rules/claim_code.js";

const SCAN_KEY_GAP_MS = 60;
const BARCODE_RESET_MS = 300;
const ENTER = 13;

let barcode_buffer = "";
let barcode_reset_timer = null;

function is_editable_field(element) {
    if (!element || !element.tagName) return false;
    const tag = element.tagName.toLowerCase();
    return tag === "input" || tag === "textarea" || tag === "select" || element.isContentEditable;
}

function on_barcode_key(event) {
    clearTimeout(barcode_reset_timer);
    if (event.target && event.target.id === "barcode_claim") {
        barcode_buffer = "";
        if (event.which === ENTER) claim_from_claim_box();
        return;
    }
    if (is_editable_field(event.target) || screen_locked()) {
        barcode_buffer = "";
        return;
    }
    if (event.which === ENTER) {
        const ticket_id = ticket_id_of_code(barcode_buffer, true);
        barcode_buffer = "";
        if (ticket_id !== "") claim_win(ticket_id);
        return;
    }
    barcode_buffer += String.fromCharCode(event.which);
    barcode_reset_timer = setTimeout(() => {
        barcode_buffer = "";
    }, BARCODE_RESET_MS);
}

// Whether the claim box's text came in as one scan: typed into an empty box
// with every key hard on the last, and not edited since.
let claim_box_scan = { whole: false, last_key_at: 0 };

function track_claim_box_input(event) {
    const input = event.originalEvent || event;
    const now = performance.now();
    const text = String($("#barcode_claim").val());
    if (input.inputType === "insertText" && text.length === 1) {
        claim_box_scan = { whole: true, last_key_at: now };
    } else if (input.inputType === "insertText" && now - claim_box_scan.last_key_at <= SCAN_KEY_GAP_MS) {
        claim_box_scan.last_key_at = now;
    } else {
        claim_box_scan.whole = false;
    }
}

function claim_from_claim_box() {
    play_sound("clear_claim_sound");
    const ticket_id = ticket_id_of_code($("#barcode_claim").val(), claim_box_scan.whole);
    if (ticket_id === "") {
        show_notice("Please enter barcode");
        return;
    }
    claim_win(ticket_id);
}

export function bind_barcode_capture() {
    $(document).off("keypress.barcode").on("keypress.barcode", on_barcode_key);
    $("#claim_win").off("click").on("click", claim_from_claim_box);
    $("#barcode_claim").off("input.scan").on("input.scan", track_claim_box_input);
}
