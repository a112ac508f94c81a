// The entry line of the search inputs: one short typed line such as 1x10-SP
// that stands for a whole group of pending bets. Everything here is pure: the
// typing filter, the submission check, the expansion into pending rows, the
// summary tiles and the placeholder cycle. Amounts are in paise.

import {
    chart_of_entry,
    entry_codes_for_length,
    FAMILY_CODE,
    motor_kind_of_code,
    PLAIN_CHART_BY_LENGTH,
} from "./chart_catalogue.js";
import { expand_family_bet, expand_lead_bet, expand_motor_bet, is_canonical_order } from "./number_tables.js";
import { pending_bet_groups } from "./bet_groups.js";
import { rupees_text, to_paise } from "./amounts.js";

// Number, "x", amount, dash, code: each piece may still be missing or partial.
const ENTRY_LOOSE_SHAPE = /^\d{0,10}x?\d{0,10}(\.\d?)?-?[A-Za-z0-9]{0,4}$/;
const ENTRY_AMOUNT_FORM = /^\d{0,10}(\.\d?)?$/;

const PLACEHOLDER_CYCLE = ["Add Bet Here.", "123x20-KT", "123x50", "10x10-CP", "1x10-SP", "555x100"];
const PLACEHOLDER_TYPE_MS = 80;
const PLACEHOLDER_HOLD_MS = 1000;
const PLACEHOLDER_ERASE_MS = 30;
const PLACEHOLDER_PAUSE_MS = 400;

// ---- the parts of a line ----

// Splits at the first "x" and the first dash after it; a missing "x" leaves
// the whole text as the number, a missing dash leaves code null.
function split_entry_text(text) {
    const x_at = text.indexOf("x");
    if (x_at < 0) return { number: text, has_x: false, amount: "", code: null };
    const rest = text.slice(x_at + 1);
    const dash_at = rest.indexOf("-");
    return {
        number: text.slice(0, x_at),
        has_x: true,
        amount: dash_at < 0 ? rest : rest.slice(0, dash_at),
        code: dash_at < 0 ? null : rest.slice(dash_at + 1),
    };
}

function count_x(text) {
    return text.split("x").length - 1;
}

function has_distinct_digits(digits) {
    return new Set(digits.split("")).size === digits.length;
}

// Three or more digits must be a canonical pane or motor; four or more must
// not repeat a digit.
function entry_number_in_order(number) {
    if (number.length >= 3 && !is_canonical_order(number)) return false;
    if (number.length >= 4 && !has_distinct_digits(number)) return false;
    return true;
}

function codes_for_length(length) {
    return length >= 1 ? entry_codes_for_length(length) : [];
}

// While typing, a code only has to be on its way to an allowed one; two-digit
// numbers are left alone until submission.
function code_prefix_allowed(code, number_length) {
    if (number_length === 2) return true;
    return codes_for_length(number_length).some(function (allowed) {
        return allowed.indexOf(code) === 0;
    });
}

// ---- typing filter ----

// The text after one input event: the code in upper case, and the last
// character dropped when the text breaks a rule (one character per event).
export function filter_entry_text(text) {
    text = String(text);
    if (!ENTRY_LOOSE_SHAPE.test(text) || count_x(text) > 1) return text.slice(0, -1);
    const parts = split_entry_text(text);
    if (!/^\d{1,10}$/.test(parts.number)) return text.slice(0, -1);
    if (parts.amount !== "" && !ENTRY_AMOUNT_FORM.test(parts.amount)) return text.slice(0, -1);
    if (!parts.has_x && !entry_number_in_order(parts.number)) return text.slice(0, -1);
    if (parts.code === null) return text;
    const code = parts.code.toUpperCase();
    text = text.slice(0, text.length - parts.code.length) + code;
    return code_prefix_allowed(code, parts.number.length) ? text : text.slice(0, -1);
}

// ---- submission ----

// A submitted line read: {entry} when it is accepted, otherwise {problem},
// the sentence that tells the counter why.
export function read_entry_line(text) {
    text = String(text);
    const example = "for example 123x10 or 1x10-SP";
    if (text === "") return { problem: "Type a bet first, " + example + "." };
    const parts = split_entry_text(text);
    if (!ENTRY_LOOSE_SHAPE.test(text) || count_x(text) > 1 || !/^\d{1,10}$/.test(parts.number) || !parts.has_x)
        return { problem: "Write the bet as the number, x and the amount, " + example + "." };
    if (!ENTRY_AMOUNT_FORM.test(parts.amount) || !/\d/.test(parts.amount))
        return { problem: "Give the amount after the x, " + example + "." };
    if (!entry_number_in_order(parts.number))
        return { problem: parts.number + " is not in chart order: write its digits as the chart shows them." };
    const code = parts.code === null ? "" : parts.code;
    const codes = codes_for_length(parts.number.length);
    if (parts.code !== null && codes.indexOf(code) < 0)
        return { problem: "The code " + code + " does not go with " + parts.number + "." };
    // The plain form names no chart for four or more digits.
    if (code === "" && !PLAIN_CHART_BY_LENGTH[parts.number.length]) {
        const with_code = codes.length
            ? ": " + parts.number + "x" + parts.amount + "-" + codes[0] + ", for example"
            : "";
        return { problem: parts.number + " needs a code after the amount" + with_code + "." };
    }
    // CP leads are canonical pairs; 21 is no lead and would store nothing.
    if (code === "CP" && !is_canonical_order(parts.number))
        return { problem: parts.number + " is not a CP lead: write its digits in chart order." };
    return { entry: { number: parts.number, amount: to_paise(parts.amount), code: code } };
}

// ---- expansion ----

export function entry_motor_kind(entry) {
    return motor_kind_of_code(entry.code);
}

// The pending rows an accepted entry adds to.
export function entry_rows(entry) {
    if (entry.code === "") {
        const chart = PLAIN_CHART_BY_LENGTH[entry.number.length];
        if (!chart) return [];
        return [{ chart_name: chart, b_number: entry.number, amount: entry.amount, lead_no: "", sub_chart: "" }];
    }
    let rows;
    if (entry.code === FAMILY_CODE) rows = expand_family_bet(entry.number, entry.amount);
    else if (entry_motor_kind(entry)) rows = expand_motor_bet(entry_motor_kind(entry), entry.number, entry.amount);
    else rows = expand_lead_bet(entry.code, entry.number, entry.amount);
    return rows.map(function (row) {
        return {
            chart_name: row.chart_name,
            b_number: row.b_number,
            amount: row.b_amount,
            lead_no: row.lead_no,
            sub_chart: row.sub_chart,
        };
    });
}

// The chart whose page shows the entry's rows; null when there is none.
export function entry_target_chart(entry) {
    return chart_of_entry(entry.code, entry.number.length);
}

// Whether a motor entry replaces the motor kept so far (other digits).
export function entry_replaces_motor(entry, kept_digits) {
    const kept = kept_digits === null || kept_digits === undefined ? "" : String(kept_digits);
    return entry_motor_kind(entry) !== null && kept !== "" && kept !== entry.number;
}

// ---- tiles ----

export function tile_text(number, amount, code) {
    return number + "x" + rupees_text(amount) + (code ? "-" + code : "");
}

function parse_tile_text(text) {
    const parts = split_entry_text(String(text));
    return { number: parts.number, amount: to_paise(parts.amount), code: parts.code === null ? "" : parts.code };
}

function tile_key(tile) {
    return typeof tile === "string" ? parse_tile_text(tile) : tile;
}

// Tiles (texts or objects with number and code) are one when both their
// number texts and their code texts are equal.
export function same_tile(a, b) {
    const first = tile_key(a);
    const second = tile_key(b);
    return first.number === second.number && (first.code || "") === (second.code || "");
}

// The tile text after the entry is added to it; null when the entry belongs
// to another tile.
export function merge_tile_amount(old_text, entry) {
    const old_tile = parse_tile_text(old_text);
    if (!same_tile(old_tile, entry)) return null;
    return tile_text(old_tile.number, old_tile.amount + entry.amount, old_tile.code);
}

// The summary tiles rebuilt from the pending rows (in order of entry): each
// bet at the amount per number, a motor at its amount per pane.
export function tiles_from_rows(rows, motors) {
    return pending_bet_groups(rows, motors).map(function (group) {
        return tile_text(group.number, group.amount, group.code);
    });
}

// What a tile's trash button removes: rows as {chart_name, b_number,
// lead_no, sub_chart} and the motor kind ("sp" or "mp") to clear, or null.
export function tile_delete_plan(text) {
    const tile = parse_tile_text(text);
    const motor = motor_kind_of_code(tile.code);
    let deletes = [];
    if (tile.code === "") {
        const chart = PLAIN_CHART_BY_LENGTH[tile.number.length];
        if (chart) deletes.push({ chart_name: chart, b_number: tile.number, lead_no: "", sub_chart: "" });
    } else if (tile.code === FAMILY_CODE) {
        deletes = expand_family_bet(tile.number, 0);
    } else if (!motor) {
        deletes = expand_lead_bet(tile.code, tile.number, 0);
    }
    return {
        deletes: deletes.map(function (row) {
            return {
                chart_name: row.chart_name,
                b_number: row.b_number,
                lead_no: row.lead_no,
                sub_chart: row.sub_chart,
            };
        }),
        motor: motor,
    };
}

// ---- placeholder cycle ----

// One step of the global input's placeholder: the text to show now, how long
// until the next step, and that step's state. Start with no state.
export function placeholder_step(state) {
    const current = state || { index: 0, shown: 0, erasing: false };
    const word = PLACEHOLDER_CYCLE[current.index];
    if (!current.erasing) {
        const typed = current.shown + 1;
        const complete = typed >= word.length;
        return {
            text: word.slice(0, typed),
            delay: complete ? PLACEHOLDER_HOLD_MS : PLACEHOLDER_TYPE_MS,
            next_state: { index: current.index, shown: typed, erasing: complete },
        };
    }
    const left = current.shown - 1;
    if (left > 0) {
        return {
            text: word.slice(0, left),
            delay: PLACEHOLDER_ERASE_MS,
            next_state: { index: current.index, shown: left, erasing: true },
        };
    }
    return {
        text: "",
        delay: PLACEHOLDER_PAUSE_MS,
        next_state: { index: (current.index + 1) % PLACEHOLDER_CYCLE.length, shown: 0, erasing: false },
    };
}
