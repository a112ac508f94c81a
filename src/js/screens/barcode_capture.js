// The claim box and the scanner. A scanner types its code and Enter, each
// key hard on the last. Keys that reach no field are collected (each within
// BARCODE_RESET_MS of the last) and claimed on Enter; the claim box claims
// what it holds. In a bet entry box, keys at a scanner's pace that end in
// Enter and form a receipt's barcode are a claim too: the box gets back the
// text it had before the scan, and its line is not submitted.

import { claim_win } from "./claims.js";
import { ENTRY_BOXES, take_back_scan } from "./entry_box.js";
import { screen_locked } from "./screen_lock.js";
import { show_notice } from "../notices.js";
import { play_sound } from "../sound.js";
import { is_receipt_barcode, ticket_id_of_code } from "../rules/claim_code.js";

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

// Keys arriving at a scanner's pace in one entry box: {box, text_before,
// keys, last_key_at}, or null.
let entry_scan = null;

function follow_entry_scan(event) {
    const now = performance.now();
    const box = event.target;
    if (!entry_scan || entry_scan.box !== box || now - entry_scan.last_key_at > SCAN_KEY_GAP_MS) {
        entry_scan = { box, text_before: String(box.value), keys: "", last_key_at: now };
    }
    entry_scan.last_key_at = now;
    if (event.key !== "Enter") {
        entry_scan.keys += event.key;
        return;
    }
    const scanned = entry_scan;
    entry_scan = null;
    if (!is_receipt_barcode(scanned.keys)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    take_back_scan($(box), scanned.text_before);
    claim_win(ticket_id_of_code(scanned.keys, true));
}

function on_key_down(event) {
    if (event.key !== "Enter" && String(event.key).length !== 1) return;
    if (event.target && $(event.target).is(ENTRY_BOXES)) follow_entry_scan(event);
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
    // Ahead of the entry boxes' own Enter, which would submit the line.
    document.addEventListener("keydown", on_key_down, true);
    $(document).off("keypress.barcode").on("keypress.barcode", on_barcode_key);
    $("#claim_win").off("click").on("click", claim_from_claim_box);
    $("#barcode_claim").off("input.scan").on("input.scan", track_claim_box_input);
}
