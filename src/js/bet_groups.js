// The pending rows read back as the bets a counter entered: one group per
// plain number, per family (under its head), per code and lead, and per
// motor, in the order of the first row of each. The search summary shows
// them as tiles at the amount per number, the ticket as lines at the stake.

function has_own(table, key) {
    return Object.prototype.hasOwnProperty.call(table, key);
}

function motor_key_set(value) {
    return value !== null && value !== undefined && value !== "" && String(value) !== "0";
}

var PLAIN_CHARTS = ["singlal", "jodi", "full_chart"];
var MOTOR_GROUPS = { sp_moter: { kind: "sp", code: "SPM" }, mp_moter: { kind: "mp", code: "MPM" } };

// A motor counts when its keys hold at least four digits and a total.
function motor_group(chart_name, motor_keys) {
    var motor = MOTOR_GROUPS[chart_name];
    var digits = motor_keys["motor_" + motor.kind];
    var total = motor_keys["motor_value_" + motor.kind];
    if (!/^\d{4,}$/.test(String(digits)) || !motor_key_set(total)) return null;
    var panes = motor_panes(motor.kind, String(digits)).length;
    if (panes === 0) return null;
    return { number: String(digits), code: motor.code, amount: round_amount(Number(total) / panes), stake: round_amount(Number(total)) };
}

function lead_code(row) {
    return row.sub_chart ? row.sub_chart + "C" : chart_shortcut_map[row.chart_name];
}

// rows: pending rows in order of entry; motor_keys: the four motor keys.
function pending_bet_groups(rows, motor_keys) {
    var seen = {};
    var groups = [];
    rows.forEach(function (row) {
        var chart = row.chart_name;
        var number = String(row.b_number);
        var amount = round_amount(row.b_amount);
        if (PLAIN_CHARTS.indexOf(chart) >= 0) {
            groups.push({ number: number, code: "", amount: amount, stake: amount });
        } else if (chart === "family_pane") {
            if (has_own(family_counts, number)) {
                groups.push({ number: number, code: "KT", amount: amount, stake: round_amount(amount * family_counts[number]) });
            }
        } else if (has_own(MOTOR_GROUPS, chart)) {
            if (seen[chart]) return;
            seen[chart] = true;
            var motor = motor_group(chart, motor_keys || {});
            if (motor) groups.push(motor);
        } else if (row.lead_no !== null && row.lead_no !== undefined && String(row.lead_no) !== "") {
            var code = lead_code(row);
            var pair = code + "|" + row.lead_no;
            if (!code || seen[pair] || !has_own(multiply_mp, code)) return;
            seen[pair] = true;
            groups.push({ number: String(row.lead_no), code: code, amount: amount, stake: round_amount(amount * multiply_mp[code]) });
        }
    });
    return groups;
}
