// The chart strip's order as this terminal keeps it: localStorage
// "chart_order", a list of {id, file, label, code} (all text). Only the
// order of the charts is the counter's: it is laid over the catalogue at
// every read, so a chart added to the catalogue joins the end and labels
// follow the catalogue. Stored text that is not a list leaves the strip
// empty until the settings page saves an order again.

import { arranged_chart_order, default_chart_order } from "./rules/chart_catalogue.js";

const CHART_ORDER_KEY = "chart_order";

function write_chart_order(order) {
    localStorage.setItem(CHART_ORDER_KEY, JSON.stringify(order));
}

// The strip's entries in order; the first order is written on first use.
export function chart_order() {
    const stored = localStorage.getItem(CHART_ORDER_KEY);
    if (!stored) {
        const order = default_chart_order();
        write_chart_order(order);
        return order;
    }
    let parsed;
    try {
        parsed = JSON.parse(stored);
    } catch (error) {
        console.warn("chart_order is not a chart list:", error);
        return [];
    }
    if (!Array.isArray(parsed)) return [];
    return arranged_chart_order(parsed.map((entry) => (entry && typeof entry === "object" ? entry.file : null)));
}

// Keeps the counter's order, given as chart names.
export function save_chart_order(chart_names) {
    write_chart_order(arranged_chart_order(chart_names));
}
