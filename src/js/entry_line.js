// The entry line of the search inputs: one short typed line such as 1x10-SP
// that stands for a whole group of pending bets. Everything here is pure: the
// typing filter, the submission check, the expansion into pending rows, the
// summary tiles and the placeholder cycle. The page binds inputs, storage and
// timers around these. Needs the tables and expansions of helper_maps.js.

// Codes allowed after a number, by the number's length.
var ENTRY_ONE_DIGIT_CODES = ["SP", "MPT", "ABC", "30C", "40C", "50C", "60C", "70C",
                             "FLC", "ABR", "SPC", "MPTC", "FOD", "KHT", "PVT"];
var ENTRY_MOTOR_CODES = ["SPM", "MPM"];

// Charts of the plain form, by the number's length.
var ENTRY_PLAIN_CHARTS = { 1: "singlal", 2: "jodi", 3: "full_chart" };

// Motor code -> pane type of the motor.
var ENTRY_MOTOR_KINDS = { "SPM": "sp", "MPM": "mp" };

// Number, "x", amount, dash, code: each piece may still be missing or partial.
var ENTRY_LOOSE_SHAPE = /^\d{0,10}x?\d{0,10}(\.\d?)?-?[A-Za-z0-9]{0,4}$/;
var ENTRY_AMOUNT_FORM = /^\d{0,10}(\.\d?)?$/;

var PLACEHOLDER_CYCLE = ["Add Bet Here.", "123x20-KT", "123x50", "10x10-CP", "1x10-SP", "555x100"];
var PLACEHOLDER_TYPE_MS = 80;
var PLACEHOLDER_HOLD_MS = 1000;
var PLACEHOLDER_ERASE_MS = 30;
var PLACEHOLDER_PAUSE_MS = 400;

// ---- the parts of a line ----

// Splits at the first "x" and the first dash after it; a missing "x" leaves
// the whole text as the number, a missing dash leaves code null.
function split_entry_text(text) {
    var x_at = text.indexOf("x");
    if (x_at < 0) return { number: text, has_x: false, amount: "", code: null };
    var rest = text.slice(x_at + 1);
    var dash_at = rest.indexOf("-");
    return {
        number: text.slice(0, x_at),
        has_x: true,
        amount: dash_at < 0 ? rest : rest.slice(0, dash_at),
        code: dash_at < 0 ? null : rest.slice(dash_at + 1)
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
    if (length === 1) return ENTRY_ONE_DIGIT_CODES;
    if (length === 2) return ["CP"];
    if (length === 3) return ["KT"];
    if (length >= 4) return ENTRY_MOTOR_CODES;
    return [];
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
function filter_entry_text(text) {
    text = String(text);
    if (!ENTRY_LOOSE_SHAPE.test(text) || count_x(text) > 1) return text.slice(0, -1);
    var parts = split_entry_text(text);
    if (!/^\d{1,10}$/.test(parts.number)) return text.slice(0, -1);
    if (parts.amount !== "" && !ENTRY_AMOUNT_FORM.test(parts.amount)) return text.slice(0, -1);
    if (!parts.has_x && !entry_number_in_order(parts.number)) return text.slice(0, -1);
    if (parts.code === null) return text;
    var code = parts.code.toUpperCase();
    text = text.slice(0, text.length - parts.code.length) + code;
    return code_prefix_allowed(code, parts.number.length) ? text : text.slice(0, -1);
}

// ---- submission ----

// The accepted entry, or null when the submission is refused.
function parse_entry_line(text) {
    text = String(text);
    if (!ENTRY_LOOSE_SHAPE.test(text) || count_x(text) > 1) return null;
    var parts = split_entry_text(text);
    if (!/^\d{1,10}$/.test(parts.number) || !parts.has_x) return null;
    if (!ENTRY_AMOUNT_FORM.test(parts.amount) || !/\d/.test(parts.amount)) return null;
    if (!entry_number_in_order(parts.number)) return null;
    var code = parts.code === null ? "" : parts.code;
    if (parts.code !== null && codes_for_length(parts.number.length).indexOf(code) < 0) return null;
    // The plain form names no chart for four or more digits.
    if (code === "" && !ENTRY_PLAIN_CHARTS[parts.number.length]) return null;
    // CP leads are canonical pairs; 21 is no lead and would store nothing.
    if (code === "CP" && !is_canonical_order(parts.number)) return null;
    return { number: parts.number, amount_text: parts.amount, amount: Number(parts.amount), code: code };
}

// ---- expansion ----

function entry_motor_kind(entry) {
    return Object.prototype.hasOwnProperty.call(ENTRY_MOTOR_KINDS, entry.code) ? ENTRY_MOTOR_KINDS[entry.code] : null;
}

// The pending rows an accepted entry writes, each for the additive upsert.
// Plain rows keep the amount as typed; all others store it as a number.
function entry_rows(entry) {
    if (entry.code === "") {
        var chart = ENTRY_PLAIN_CHARTS[entry.number.length];
        if (!chart) return [];
        return [{ chart_name: chart, b_number: entry.number, b_amount: entry.amount_text, lead_no: "", sub_chart: "" }];
    }
    if (entry.code === "KT") return expand_family_bet(entry.number, entry.amount);
    var motor = entry_motor_kind(entry);
    if (motor) return expand_motor_bet(motor, entry.number, entry.amount);
    return expand_lead_bet(entry.code, entry.number, entry.amount);
}

// The chart whose page shows the entry's rows; null when there is none.
function entry_target_chart(entry) {
    if (entry.code === "") return ENTRY_PLAIN_CHARTS[entry.number.length] || null;
    return shortcut_chart_map_dumm[entry.code] || null;
}

// Before a motor entry's rows: whether the stored motor must be cleared first.
// After them: how much the motor's total key rises.
function motor_entry_plan(entry, stored_motor_digits) {
    var kind = entry_motor_kind(entry);
    if (!kind) return null;
    var stored = stored_motor_digits === null || stored_motor_digits === undefined ? "" : String(stored_motor_digits);
    return {
        kind: kind,
        clear_first: stored !== "" && stored !== entry.number,
        total_raise: round_amount(entry.amount * motor_panes(kind, entry.number).length)
    };
}

// ---- tiles ----

function tile_text(number, amount, code) {
    var amount_text = typeof amount === "number" ? format_amount(amount) : String(amount);
    return number + "x" + amount_text + (code ? "-" + code : "");
}

function parse_tile_text(text) {
    var parts = split_entry_text(String(text));
    return { number: parts.number, amount: Number(parts.amount), code: parts.code === null ? "" : parts.code };
}

function tile_key(tile) {
    return typeof tile === "string" ? parse_tile_text(tile) : tile;
}

// Tiles (texts or objects with number and code) are one when both their
// number texts and their code texts are equal.
function same_tile(a, b) {
    var first = tile_key(a);
    var second = tile_key(b);
    return first.number === second.number && (first.code || "") === (second.code || "");
}

// The tile text after the entry is added to it; null when the entry belongs
// to another tile.
function merge_tile_amount(old_text, entry) {
    var old_tile = parse_tile_text(old_text);
    if (!same_tile(old_tile, entry)) return null;
    return tile_text(old_tile.number, round_amount(old_tile.amount + entry.amount), old_tile.code);
}

// The summary tiles rebuilt from the pending rows (in order of entry): each
// bet at the amount per number, a motor at its amount per pane.
function tiles_from_rows(rows, motor_keys) {
    return pending_bet_groups(rows, motor_keys).map(function (group) {
        return tile_text(group.number, group.amount, group.code);
    });
}

// What a tile's trash button removes from the store: rows as
// [chart_name, b_number, lead_no, sub_chart] (empty lead or sub match any),
// and the motor ("sp" or "mp") to clear together with its two keys.
function tile_delete_plan(text) {
    var tile = parse_tile_text(text);
    var motor = Object.prototype.hasOwnProperty.call(ENTRY_MOTOR_KINDS, tile.code) ? ENTRY_MOTOR_KINDS[tile.code] : null;
    var deletes = [];
    if (tile.code === "") {
        var chart = ENTRY_PLAIN_CHARTS[tile.number.length];
        if (chart) deletes.push([chart, tile.number, "", ""]);
    } else if (tile.code === "KT") {
        deletes = expand_family_bet(tile.number, 0).map(function (row) {
            return [row.chart_name, row.b_number, "", ""];
        });
    } else if (!motor) {
        deletes = expand_lead_bet(tile.code, tile.number, 0).map(function (row) {
            return [row.chart_name, row.b_number, row.lead_no, row.sub_chart];
        });
    }
    return { deletes: deletes, motor: motor };
}

// ---- placeholder cycle ----

// One step of the global input's placeholder: the text to show now, how long
// until the next step, and that step's state. Start with no state.
function placeholder_step(state) {
    var current = state || { index: 0, shown: 0, erasing: false };
    var word = PLACEHOLDER_CYCLE[current.index];
    if (!current.erasing) {
        var typed = current.shown + 1;
        var complete = typed >= word.length;
        return {
            text: word.slice(0, typed),
            delay: complete ? PLACEHOLDER_HOLD_MS : PLACEHOLDER_TYPE_MS,
            next_state: { index: current.index, shown: typed, erasing: complete }
        };
    }
    var left = current.shown - 1;
    if (left > 0) {
        return {
            text: word.slice(0, left),
            delay: PLACEHOLDER_ERASE_MS,
            next_state: { index: current.index, shown: left, erasing: true }
        };
    }
    return {
        text: "",
        delay: PLACEHOLDER_PAUSE_MS,
        next_state: { index: (current.index + 1) % PLACEHOLDER_CYCLE.length, shown: 0, erasing: false }
    };
}
