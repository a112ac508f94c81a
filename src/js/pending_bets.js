// The pending bets: the bets entered since the last ticket, waiting for the
// next Bet. This module alone holds their SQL. It reads the local tables
// once and keeps the rows in memory, in order of entry, so that every chart
// decides from here what a click does; each change updates the memory at
// once and goes to the database as one batch (a terminal that dies half way
// keeps all of it or none). Amounts are whole paise.
//
// A row: {chart_name, b_number, lead_no, sub_chart, amount}; a row's place
// is kept when its amount changes. A motor ("sp" or "mp") is its digits
// plus its rows.

import { run_batch, read_rows } from "./local_database.js";
import { signal } from "./signal.js";
import { to_paise } from "./rules/amounts.js";

// Every change, after the memory has taken it.
export const pending_changed = signal();

const rows = [];
const row_by_key = new Map();
const motors = { sp: "", mp: "" };

const key_of = (chart_name, b_number, lead_no = "", sub_chart = "") =>
    [chart_name, String(b_number), String(lead_no || ""), String(sub_chart || "")].join("|");

// ---- reading ----

// Motors kept by an earlier version of the terminal in local storage move
// into the store once.
const LEGACY_MOTOR_KEYS = { sp: "motor_sp", mp: "motor_mp" };
const LEGACY_MOTOR_TOTAL_KEYS = ["motor_value_sp", "motor_value_mp"];

function move_legacy_motors(stored_kinds) {
    const statements = [];
    Object.keys(LEGACY_MOTOR_KEYS).forEach((kind) => {
        const digits = localStorage.getItem(LEGACY_MOTOR_KEYS[kind]);
        if (digits && !stored_kinds.includes(kind)) {
            statements.push(motor_statement(kind, digits));
            motors[kind] = digits;
        }
    });
    const forget = () => {
        Object.values(LEGACY_MOTOR_KEYS)
            .concat(LEGACY_MOTOR_TOTAL_KEYS)
            .forEach((key) => localStorage.removeItem(key));
    };
    if (statements.length === 0) return Promise.resolve(forget());
    // Kept in local storage until the store has them; a failed move is tried
    // again at the next start.
    return run_batch("moving the motors", statements).then(forget, () => {});
}

let loaded = null;

// Reads the store into memory, once; every reader waits for it.
export function load_pending_bets() {
    if (!loaded) {
        loaded = Promise.all([
            read_rows("SELECT chart_name, b_number, b_amount, lead_no, sub_chart FROM charts ORDER BY id;"),
            read_rows("SELECT kind, digits FROM pending_motors;"),
        ]).then(([stored_rows, stored_motors]) => {
            stored_rows.forEach((stored) => {
                append_row({
                    chart_name: String(stored.chart_name),
                    b_number: String(stored.b_number),
                    lead_no: String(stored.lead_no || ""),
                    sub_chart: String(stored.sub_chart || ""),
                    amount: to_paise(stored.b_amount),
                });
            });
            stored_motors.forEach((motor) => {
                if (Object.prototype.hasOwnProperty.call(motors, motor.kind)) motors[motor.kind] = String(motor.digits);
            });
            return move_legacy_motors(stored_motors.map((motor) => motor.kind));
        });
        loaded.catch(() => {
            loaded = null;
        });
        loaded.then(
            () => pending_changed.emit({ what: "loaded" }),
            () => {},
        );
    }
    return loaded;
}

// The rows in order of entry (not to be changed by callers).
export function pending_rows() {
    return rows;
}

export function rows_of_chart(chart_name) {
    return rows.filter((row) => row.chart_name === chart_name);
}

// The amount pending on one number, or null.
export function pending_amount(chart_name, b_number, lead_no = "", sub_chart = "") {
    const row = row_by_key.get(key_of(chart_name, b_number, lead_no, sub_chart));
    return row ? row.amount : null;
}

export function pending_motors() {
    return { ...motors };
}

export function motor_digits(kind) {
    return motors[kind] || "";
}

// The sum of every pending amount.
export function pending_total() {
    return rows.reduce((sum, row) => sum + row.amount, 0);
}

// What a placement stakes: the amount on each number in rupees, over every
// chart.
export function stakes_by_number() {
    const paise = {};
    rows.forEach((row) => {
        paise[row.b_number] = (paise[row.b_number] || 0) + row.amount;
    });
    const stakes = {};
    Object.keys(paise).forEach((number) => {
        stakes[number] = paise[number] / 100;
    });
    return stakes;
}

// ---- changing ----

function append_row(row) {
    rows.push(row);
    row_by_key.set(key_of(row.chart_name, row.b_number, row.lead_no, row.sub_chart), row);
}

function remove_row(row) {
    rows.splice(rows.indexOf(row), 1);
    row_by_key.delete(key_of(row.chart_name, row.b_number, row.lead_no, row.sub_chart));
}

const ROW_WHERE = "chart_name = $1 AND b_number = $2 AND lead_no = $3 AND sub_chart = $4";

function put_statement(row) {
    return [
        "INSERT INTO charts (chart_name, b_number, lead_no, sub_chart, b_amount) VALUES ($1, $2, $3, $4, $5) " +
            "ON CONFLICT(chart_name, b_number, lead_no, sub_chart) DO UPDATE SET b_amount = excluded.b_amount;",
        [row.chart_name, row.b_number, row.lead_no, row.sub_chart, row.amount / 100],
    ];
}

function motor_statement(kind, digits) {
    if (!digits) return ["DELETE FROM pending_motors WHERE kind = $1;", [kind]];
    return [
        "INSERT INTO pending_motors (kind, digits) VALUES ($1, $2) ON CONFLICT(kind) DO UPDATE SET digits = excluded.digits;",
        [kind, String(digits)],
    ];
}

function normal_row(change) {
    return {
        chart_name: String(change.chart_name),
        b_number: String(change.b_number),
        lead_no: String(change.lead_no || ""),
        sub_chart: String(change.sub_chart || ""),
    };
}

// Takes one change into memory and returns its statements. A change:
// {set: row with amount} (the amount becomes this), {add: row with amount}
// (the amount rises by this), {remove: row}, {clear_chart: chart_name},
// {motor: kind, digits}.
function take_change(change) {
    if (change.set || change.add) {
        const given = change.set || change.add;
        const row = normal_row(given);
        const existing = row_by_key.get(key_of(row.chart_name, row.b_number, row.lead_no, row.sub_chart));
        if (existing) {
            existing.amount = change.set ? given.amount : existing.amount + given.amount;
            return [put_statement(existing)];
        }
        row.amount = given.amount;
        append_row(row);
        return [put_statement(row)];
    }
    if (change.remove) {
        const row = normal_row(change.remove);
        const existing = row_by_key.get(key_of(row.chart_name, row.b_number, row.lead_no, row.sub_chart));
        if (!existing) return [];
        remove_row(existing);
        return [
            ["DELETE FROM charts WHERE " + ROW_WHERE + ";", [row.chart_name, row.b_number, row.lead_no, row.sub_chart]],
        ];
    }
    if (change.clear_chart) {
        rows_of_chart(change.clear_chart).forEach(remove_row);
        return [["DELETE FROM charts WHERE chart_name = $1;", [change.clear_chart]]];
    }
    if (change.motor) {
        motors[change.motor] = String(change.digits || "");
        return [motor_statement(change.motor, motors[change.motor])];
    }
    throw new Error("unknown pending change " + JSON.stringify(change));
}

// Applies the changes of one click or one entry: memory at once, the store
// as one batch. Resolves when the store has them.
export function change_pending(what, changes) {
    const statements = [];
    changes.forEach((change) => statements.push(...take_change(change)));
    if (statements.length === 0) return Promise.resolve([]);
    pending_changed.emit({ what });
    return run_batch(what, statements).catch(() => []);
}

// Empties the store together with `statements`, as one transaction, so that
// what they record (a ticket taken by the server) and the bets it came from
// never both stay or both go. Resolves with the statements' own results;
// the memory is emptied once the store has been.
export function clear_pending_with(what, statements) {
    return run_batch(what, [
        ...statements,
        ["DELETE FROM charts;", []],
        // The numbering restarts once the table is empty.
        ["DELETE FROM sqlite_sequence WHERE name='charts';", []],
        ["DELETE FROM pending_motors;", []],
    ]).then((results) => {
        rows.length = 0;
        row_by_key.clear();
        motors.sp = "";
        motors.mp = "";
        pending_changed.emit({ what, cleared: true });
        return results.slice(0, statements.length);
    });
}

export function clear_pending() {
    return clear_pending_with("clear", []);
}
