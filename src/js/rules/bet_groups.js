// The pending rows read back as the bets a counter entered: one group per
// plain number, per family (under its head), per code and lead, and per
// motor, in the order of the first row of each. The search summary shows
// them as tiles at the amount per number, the receipt as lines at the stake.

import {
    FAMILY_CHART,
    FAMILY_CODE,
    is_plain_chart,
    lead_code_of_row,
    LEAD_CODES,
    motor_entry,
} from "./chart_catalogue.js";
import { FAMILY_SIZES } from "./number_tables.js";
import { motor_panes } from "./chart_rules.js";

const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key);

// A motor counts when it has at least four digits and rows.
function motor_group(entry, rows, motors) {
    const digits = String((motors || {})[entry.motor] || "");
    if (!/^\d{4,}$/.test(digits)) return null;
    const panes = motor_panes(entry.motor, digits).length;
    const stake = rows.filter((row) => row.chart_name === entry.chart).reduce((sum, row) => sum + row.amount, 0);
    if (panes === 0 || stake === 0) return null;
    return { number: digits, code: entry.entry_code, amount: Math.round(stake / panes), stake };
}

// rows: pending rows in order of entry ({chart_name, b_number, lead_no,
// sub_chart, amount in paise}); motors: the digits of each motor kind.
// Amounts and stakes in paise.
export function pending_bet_groups(rows, motors) {
    const seen = {};
    const groups = [];
    rows.forEach((row) => {
        const chart = row.chart_name;
        const number = String(row.b_number);
        const amount = row.amount;
        const motor = motor_entry(chart);
        if (is_plain_chart(chart)) {
            groups.push({ number, code: "", amount, stake: amount });
        } else if (chart === FAMILY_CHART) {
            if (own(FAMILY_SIZES, number)) {
                groups.push({ number, code: FAMILY_CODE, amount, stake: amount * FAMILY_SIZES[number] });
            }
        } else if (motor) {
            if (seen[chart]) return;
            seen[chart] = true;
            const group = motor_group(motor, rows, motors);
            if (group) groups.push(group);
        } else if (row.lead_no !== null && row.lead_no !== undefined && String(row.lead_no) !== "") {
            const code = lead_code_of_row(chart, row.sub_chart);
            const pair = code + "|" + row.lead_no;
            if (!code || seen[pair]) return;
            seen[pair] = true;
            groups.push({ number: String(row.lead_no), code, amount, stake: amount * LEAD_CODES[code].panes_per_lead });
        }
    });
    return groups;
}
