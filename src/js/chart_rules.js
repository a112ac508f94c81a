// Rules of bet entry that need no page: how amounts are written, the play
// total, what a click on a number cell does, the full chart's entry box and
// the order in which the number charts lay out their cells. The chart
// screens (chart_inits.js) only apply what these decide.

// ---- amounts ----

// Amounts are added up from typed decimals; four places keep sums such as
// 0.1 + 0.2 from showing binary noise.
function round_amount(value) {
    return Math.round(Number(value) * 10000) / 10000;
}

// A plain decimal without trailing zeros: 10, 2.5, 17.5.
function format_amount(value) {
    return String(round_amount(value));
}

// The play total: the pending sum rounded to one decimal, times the number
// of selected draws; 0 when nothing is pending or no draw is selected.
function play_total_text(sum, draw_count) {
    var total = Number(sum);
    if (!total || !draw_count) return "0";
    // Rounded from whole paise, so that 4.35 gives 4.4 as the operator's
    // server counts it, not the 4.3 of its nearest binary value.
    var tenths = Math.round(Math.round(total * 100) / 10);
    return String(Math.round(tenths * draw_count) / 10);
}

// ---- the cell entry rule ----

// What a click with amount `amount` does to a number whose cell shows
// `shown` (a number) or no tag (null): insert, update to a new amount,
// delete, or nothing.
function cell_entry_outcome(shown, amount) {
    if (amount > 0) {
        if (shown === null) return { action: "insert", amount: round_amount(amount) };
        return { action: "update", amount: round_amount(shown + amount) };
    }
    if (amount < 0 && shown !== null) return { action: "delete" };
    return { action: "none" };
}

// ---- the full chart's entry box ----

var FULL_ENTRY_LOOSE = /^\d{0,3}x?\d{0,10}\.?\d?$/;
var FULL_ENTRY_SUBMITTED = /^\d{1,3}x?\d{0,10}\.?\d?$/;

function full_entry_text_passes(text) {
    if (!FULL_ENTRY_LOOSE.test(text) || text === "x") return false;
    var parts = text.split("x");
    if (parts.length > 2) return false;
    if (parts.length === 2) {
        var number = parts[0];
        if (number.length === 2) return false;
        if (number.length === 3 && !is_canonical_order(number)) return false;
        return true;
    }
    return text.length <= 3;
}

// The text after one input event: the last character goes when the text
// fails a check (one character per event, as the box is typed into).
function filter_full_entry_text(text) {
    return full_entry_text_passes(text) ? text : text.slice(0, -1);
}

// An entry of the box as a number text and the amount to apply, or null
// when the submission is ignored and the text stays for correction.
function parse_full_entry(text, selected_amount) {
    if (!FULL_ENTRY_SUBMITTED.test(text) || text.length === 2) return null;
    var x_at = text.indexOf("x");
    if (x_at < 0) return { number: text, amount: selected_amount };
    var number = text.slice(0, x_at);
    var amount_text = text.slice(x_at + 1);
    if (!is_canonical_order(number) || amount_text === "" || amount_text.slice(-1) === ".") return null;
    return { number: number, amount: parseFloat(amount_text) };
}

// ---- cell layouts ----

// Digit sums in the order the charts show them.
var DIGIT_ORDER = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"];

// Row r of a block lists the r-th member of each digit sum's list, the
// columns in digit order.
function rows_from_columns(lists_by_digit) {
    var rows = [];
    var length = lists_by_digit[DIGIT_ORDER[0]].length;
    for (var r = 0; r < length; r += 1) {
        rows.push(DIGIT_ORDER.map(function (digit) { return lists_by_digit[digit][r]; }));
    }
    return rows;
}

// The full chart: the single-pane block and the double and triple pane
// block, each headed by the digits row.
function full_chart_blocks() {
    return {
        sp: rows_from_columns(otMpa.SP),
        mp: rows_from_columns(otMpa.MPT),
    };
}

// The jodi chart: row r holds the jodis ending in r, first digit 0 to 9.
function jodi_chart_rows() {
    return DIGIT_ORDER.map(function (last) {
        return ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"].map(function (first) { return first + last; });
    });
}

// Lead numbers of a lead table in the order its chart shows them: 1 to 9
// and 0; for CP the pairs 00, then for each first digit a: a0, aa to a9.
function lead_order(code) {
    if (code !== "CP") return DIGIT_ORDER.slice();
    var leads = ["00"];
    DIGIT_ORDER.slice(0, 9).forEach(function (first) {
        leads.push(first + "0");
        for (var second = Number(first); second <= 9; second += 1) leads.push(first + second);
    });
    return leads;
}

// The sub chart of a 30C to 70C block ("40" for 40C), empty for any other.
function sub_chart_of(code) {
    return /^[3-7]0C$/.test(code) ? code.slice(0, 2) : "";
}

// Motor digits as the motor shows them: 1 to 9 ascending, 0 last.
function canonical_digits(digits) {
    return String(digits).split("").sort(function (a, b) {
        return (a === "0" ? 10 : Number(a)) - (b === "0" ? 10 : Number(b));
    }).join("");
}

// The panes of a motor; a motor counts only from four digits.
var MOTOR_MIN_DIGITS = 4;
var MOTOR_MAX_DIGITS = 9;

function motor_panes(pane_type, digits) {
    if (String(digits).length < MOTOR_MIN_DIGITS) return [];
    return filterNumbers(String(digits), pane_type === "sp" ? spPaneNumbers : mpPaneNumber);
}

// The motor after a click on a digit: chosen digits toggle; a tenth digit
// is not added.
function toggle_motor_digit(digits, digit) {
    digits = String(digits);
    if (digits.indexOf(digit) >= 0) return digits.replace(digit, "");
    if (digits.length >= MOTOR_MAX_DIGITS) return digits;
    return canonical_digits(digits + digit);
}
