// Rules of the account pages that need no page: the page number of a list
// request, the date presets, how statuses, transfers, totals and results
// are shown, and the ticket view's grid.

import { DIGIT_ORDER, full_chart_blocks, jodi_chart_rows } from "./chart_rules.js";

// DataTables counts rows from 0; the server counts pages from 1.
export function list_page_number(start, length) {
    return start && length ? start / length + 1 : 1;
}

// The preset ranges of the date control, for the day `today` (a moment).
export function date_range_presets(today) {
    const day = function () {
        return today.clone();
    };
    return {
        "Today": [day(), day()],
        "Yesterday": [day().subtract(1, "days"), day().subtract(1, "days")],
        "Last 7 Days": [day().subtract(6, "days"), day()],
        "Last 30 Days": [day().subtract(29, "days"), day()],
        "This Month": [day().startOf("month"), day().endOf("month")],
        "Last Month": [day().subtract(1, "month").startOf("month"), day().subtract(1, "month").endOf("month")],
    };
}

export function capitalised(text) {
    text = String(text === undefined || text === null ? "" : text);
    return text.charAt(0).toUpperCase() + text.slice(1);
}

// Pending is yellow, the status that went through green, any other red.
export function status_colour_class(status, good_status) {
    if (status === "pending") return "text-yellow-500";
    return status === good_status ? "text-green-600" : "text-red-600";
}

export function transfer_type(from, counter_username) {
    return from === counter_username ? "Debit" : "Credit";
}

export function two_decimals(value) {
    return (Math.round(Number(value) * 100) / 100).toFixed(2);
}

// The parts of a result cell: a complete result, an open half, or nothing.
export function result_cell_parts(result) {
    if (!result) return { kind: "none", parts: ["_ _ _/_"] };
    if (String(result.jodi) === "-1") return { kind: "open", parts: [result.triple + "/" + result.single] };
    return { kind: "complete", parts: [String(result.triple), String(result.jodi), String(result.triple2)] };
}

// The ticket view: digits, single panes, double panes, triple panes and
// jodis, each number once.
export function ticket_view_blocks() {
    const blocks = full_chart_blocks();
    return [[DIGIT_ORDER], blocks.sp, blocks.mp.slice(0, 9), blocks.mp.slice(9), jodi_chart_rows()];
}
