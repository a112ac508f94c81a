// Rules of bet entry on the charts that need no page: what a click on a
// number cell does, the full chart's entry box, the order in which the
// number charts lay out their cells, the motors, and the strip's ends. The
// chart screens only apply what these decide.

import { is_canonical_order, LEAD_TABLES, motor_kind_panes } from "./number_tables.js";

// ---- the cell entry rule ----

// What a click with `amount` paise (negative: the Delete amount) does to a
// number pending at `shown` paise (null when it is not pending): insert,
// update to a new amount, delete, or nothing.
export function cell_entry_outcome(shown, amount) {
    if (amount > 0) {
        if (shown === null) return { action: "insert", amount };
        return { action: "update", amount: shown + amount };
    }
    if (amount < 0 && shown !== null) return { action: "delete" };
    return { action: "none" };
}

// ---- the full chart's entry box ----

const FULL_ENTRY_LOOSE = /^\d{0,3}x?\d{0,10}\.?\d?$/;
const FULL_ENTRY_SUBMITTED = /^\d{1,3}x?\d{0,10}\.?\d?$/;

function full_entry_text_passes(text) {
    if (!FULL_ENTRY_LOOSE.test(text) || text === "x") return false;
    const parts = text.split("x");
    if (parts.length > 2) return false;
    if (parts.length === 2) {
        const number = parts[0];
        if (number.length === 2) return false;
        if (number.length === 3 && !is_canonical_order(number)) return false;
        return true;
    }
    return text.length <= 3;
}

// The text after one input event: the last character goes when the text
// fails a check (one character per event, as the box is typed into).
export function filter_full_entry_text(text) {
    return full_entry_text_passes(text) ? text : text.slice(0, -1);
}

// An entry of the box read: {entry: {number, amount}} with the amount in
// paise to apply (the selected amount when the line has no "x"), or
// {problem}, the sentence that tells the counter why the line is refused;
// the text then stays for correction.
export function read_full_entry(text, selected_amount) {
    const x_at = text.indexOf("x");
    const number = x_at < 0 ? text : text.slice(0, x_at);
    const amount_text = x_at < 0 ? "" : text.slice(x_at + 1);
    if (!FULL_ENTRY_SUBMITTED.test(text) || !/^(\d|\d{3})$/.test(number))
        return { problem: "Type a digit or a pane of the chart, with x and an amount if you like: 128x10." };
    if (!is_canonical_order(number))
        return { problem: number + " is not in chart order: write its digits as the chart shows them." };
    if (x_at < 0) {
        if (!selected_amount) return { problem: "Choose an amount first, or write it after an x: " + number + "x10." };
        return { entry: { number, amount: selected_amount } };
    }
    if (amount_text === "" || amount_text.slice(-1) === ".")
        return { problem: "Give the amount after the x: " + number + "x10." };
    const amount = Math.round(parseFloat(amount_text) * 100);
    if (amount <= 0) return { problem: "Give an amount above 0 after the x: " + number + "x10." };
    return { entry: { number, amount } };
}

// ---- cell layouts ----

// Digit sums in the order the charts show them.
export const DIGIT_ORDER = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"];

// Row r of a block lists the r-th member of each digit sum's list, the
// columns in digit order.
export function rows_from_columns(lists_by_digit) {
    const rows = [];
    const length = lists_by_digit[DIGIT_ORDER[0]].length;
    for (let r = 0; r < length; r += 1) rows.push(DIGIT_ORDER.map((digit) => lists_by_digit[digit][r]));
    return rows;
}

// The full chart: the single-pane block and the double and triple pane
// block, each headed by the digits row.
export function full_chart_blocks() {
    return { sp: rows_from_columns(LEAD_TABLES.SP), mp: rows_from_columns(LEAD_TABLES.MPT) };
}

// The jodi chart: row r holds the jodis ending in r, first digit 0 to 9.
export function jodi_chart_rows() {
    return DIGIT_ORDER.map((last) => ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"].map((first) => first + last));
}

// Lead numbers of a lead table in the order its chart shows them: 1 to 9
// and 0; for CP the pairs 00, then for each first digit a: a0, aa to a9.
export function lead_order(code) {
    if (code !== "CP") return DIGIT_ORDER.slice();
    const leads = ["00"];
    DIGIT_ORDER.slice(0, 9).forEach((first) => {
        leads.push(first + "0");
        for (let second = Number(first); second <= 9; second += 1) leads.push(first + second);
    });
    return leads;
}

// ---- motors ----

// Motor digits as the motor shows them: 1 to 9 ascending, 0 last.
export function canonical_digits(digits) {
    const rank = (d) => (d === "0" ? 10 : Number(d));
    return String(digits)
        .split("")
        .sort((a, b) => rank(a) - rank(b))
        .join("");
}

// A motor counts only from four digits; it takes at most nine.
export const MOTOR_MIN_DIGITS = 4;
const MOTOR_MAX_DIGITS = 9;

export function motor_panes(kind, digits) {
    if (String(digits).length < MOTOR_MIN_DIGITS) return [];
    return motor_kind_panes(kind, String(digits));
}

// The motor after a click on a digit: chosen digits toggle; a tenth digit
// is not added.
export function toggle_motor_digit(digits, digit) {
    digits = String(digits);
    if (digits.indexOf(digit) >= 0) return digits.replace(digit, "");
    if (digits.length >= MOTOR_MAX_DIGITS) return digits;
    return canonical_digits(digits + digit);
}

// ---- the strip's ends ----

// Which ends of the chart strip have buttons beyond them, from its scroll
// box (a fraction of a pixel is rounding, not a button).
export function strip_overflow(scroll_top, client_height, scroll_height) {
    return { above: scroll_top >= 1, below: scroll_top + client_height <= scroll_height - 1 };
}
