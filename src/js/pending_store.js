// The pending bet store: the rows of the local table "charts" that wait for
// the next Bet, and the play total they make. Callers never wait for it:
// every operation is queued on the one database handle, the host applies
// them in the order issued, and each finished change recomputes the total.

var PENDING_DATABASE = "sqlite:mydatabase.db";
var MOTOR_STORAGE_KEYS = ["motor_sp", "motor_mp", "motor_value_sp", "motor_value_mp"];

var pending_database = null;

// The motor keys as the store's readers take them.
function motor_keys_now() {
    var keys = {};
    MOTOR_STORAGE_KEYS.forEach(function (key) { keys[key] = localStorage.getItem(key); });
    return keys;
}

function getDbInstance() {
    if (!pending_database) {
        pending_database = __HOST__.sql.load(PENDING_DATABASE).catch(function (error) {
            pending_database = null;
            throw error;
        });
    }
    return pending_database;
}

// A failed store operation is not shown at the counter; the console keeps
// it for whoever looks into the terminal.
function report_store_failure(what) {
    return function (error) { console.warn("pending store: " + what + " failed:", error); };
}

function run_pending(what, sql, values) {
    return getDbInstance().then(function (db) { return db.execute(sql, values); })
        .catch(function (error) { report_store_failure(what)(error); throw error; });
}

function read_pending(sql, values) {
    return getDbInstance().then(function (db) { return db.select(sql, values); });
}

function recompute_after(operation) {
    return operation.then(function (result) { update_play_blance(); return result; }, function () {});
}

// ---- statements ----

function given(text) {
    return text !== undefined && text !== null && text !== "";
}

// Narrows a chart and number to one lead and one sub chart when given.
function row_filter(chart_name, b_number, lead_no, sub_chart, values) {
    var where = "chart_name = $" + (values.push(chart_name)) + " AND b_number = $" + (values.push(b_number));
    if (given(lead_no)) where += " AND lead_no = $" + values.push(String(lead_no));
    if (given(sub_chart)) where += " AND sub_chart = $" + values.push(String(sub_chart));
    return where;
}

function insert_statement(chart_name, b_number, b_amount, lead_no, sub_chart) {
    return ["INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES ($1, $2, $3, $4, $5);",
        [chart_name, String(b_number), b_amount, given(lead_no) ? String(lead_no) : "", given(sub_chart) ? String(sub_chart) : ""]];
}

function upsert_statement(chart_name, b_number, b_amount, lead_no, sub_chart) {
    var insert = insert_statement(chart_name, b_number, b_amount, lead_no, sub_chart);
    return [insert[0].replace(/;$/, "") +
        " ON CONFLICT(chart_name, b_number, lead_no, sub_chart) DO UPDATE SET b_amount = charts.b_amount + excluded.b_amount;",
        insert[1]];
}

function update_statement(chart_name, b_number, b_amount, lead_no, sub_chart) {
    var values = [b_amount];
    return ["UPDATE charts SET b_amount = $1 WHERE " + row_filter(chart_name, String(b_number), lead_no, sub_chart, values) + ";", values];
}

function delete_statement(chart_name, b_number, lead_no, sub_chart) {
    var values = [];
    return ["DELETE FROM charts WHERE " + row_filter(chart_name, String(b_number), lead_no, sub_chart, values) + ";", values];
}

// ---- one row ----

function insert_bet(chart_name, b_number, b_amount, lead_no, sub_chart) {
    var statement = insert_statement(chart_name, b_number, b_amount, lead_no, sub_chart);
    return recompute_after(run_pending("insert_bet", statement[0], statement[1]));
}

function insert_bet2(chart_name, b_number, b_amount, lead_no, sub_chart) {
    var statement = upsert_statement(chart_name, b_number, b_amount, lead_no, sub_chart);
    return recompute_after(run_pending("insert_bet2", statement[0], statement[1]));
}

function update_bet(chart_name, b_number, b_amount, lead_no, sub_chart) {
    var statement = update_statement(chart_name, b_number, b_amount, lead_no, sub_chart);
    return recompute_after(run_pending("update_bet", statement[0], statement[1]));
}

function delete_single(chart_name, b_number, lead_no, sub_chart) {
    var statement = delete_statement(chart_name, b_number, lead_no, sub_chart);
    return recompute_after(run_pending("delete_single", statement[0], statement[1]));
}

// ---- many rows from one click ----

// The statements of one click or one entry, applied as one transaction in
// their place in the queue: a terminal that dies half way keeps all of them
// or none. Each statement still succeeds or fails on its own, as it would
// alone (an insert of a number already pending fails alone).
function apply_pending_burst(what, statements) {
    if (statements.length === 0) return Promise.resolve([]);
    var applied = getDbInstance().then(function (db) { return db.batch(statements); });
    applied.then(function (results) {
        results.forEach(function (result) { if (!result.ok) report_store_failure(what)(result.error); });
    }, report_store_failure(what));
    return recompute_after(applied);
}

// ---- whole charts ----

function motor_chart(pane_type) {
    return pane_type + "_moter";
}

function clear_motor(pane_type) {
    return recompute_after(run_pending("clear_motor", "DELETE FROM charts WHERE chart_name = $1;", [motor_chart(pane_type)]));
}

function motor_update(chart_name, b_amount) {
    return recompute_after(run_pending("motor_update", "UPDATE charts SET b_amount = $2 WHERE chart_name = $1;", [chart_name, b_amount]));
}

function sum_motor(pane_type) {
    return read_pending("SELECT SUM(b_amount) as total FROM charts WHERE chart_name = $1;", [motor_chart(pane_type)])
        .then(function (rows) { return Number((rows[0] || {}).total) || 0; });
}

function pending_rows_of(chart_name) {
    return read_pending("SELECT * FROM charts WHERE chart_name = $1 ORDER BY id;", [chart_name]);
}

function fetch_bets_json() {
    return read_pending("SELECT b_number, SUM(b_amount) as b_amount FROM charts GROUP BY b_number;", [])
        .then(function (rows) {
            var betsJson = {};
            rows.forEach(function (row) { betsJson[String(row.b_number)] = Number(row.b_amount); });
            return { betsJson: betsJson };
        });
}

// ---- the play total ----

function update_play_blance() {
    var draw_count = get_selected_games("count");
    return read_pending("SELECT SUM(b_amount) as total FROM charts;", [])
        .then(function (rows) { $("#play_balance").text(play_total_text((rows[0] || {}).total, draw_count)); })
        .catch(report_store_failure("the play total"));
}

// ---- the full clear ----

// Empties the store together with `statements`, as one transaction, so that
// what they record (a ticket taken by the server) and the rows it came from
// never both stay or both go. Resolves with the statements' own results.
function clear_pending_with(what, statements) {
    var applied = getDbInstance().then(function (db) {
        // The numbering restarts once the table is empty.
        return db.batch(statements.concat([["DELETE FROM charts;", []], ["DELETE FROM sqlite_sequence WHERE name='charts';", []]]));
    });
    MOTOR_STORAGE_KEYS.forEach(function (key) { localStorage.removeItem(key); });
    var finished = applied.then(function (results) {
        results.forEach(function (result) { if (!result.ok) report_store_failure(what)(result.error); });
        return results.slice(0, statements.length);
    }, function (error) { report_store_failure(what)(error); throw error; });
    finished.catch(function () {}).then(function () {
        update_play_blance();
        reload_active_chart();
    });
    return finished;
}

function clear_chart_table() {
    return clear_pending_with("clear_chart_table", []).catch(function () {});
}
