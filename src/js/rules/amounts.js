// Amounts. Inside the terminal every amount is a whole number of paise, so
// that sums never carry binary noise; rupees appear only where an amount is
// read from a person or the store, or written for them.

// Paise of an amount in rupees (a number or its text).
export function to_paise(rupees) {
    return Math.round(Number(rupees) * 100);
}

// Rupees as a plain decimal without trailing zeros: 1000 gives "10", 250
// gives "2.5".
export function rupees_text(paise) {
    return String(paise / 100);
}

// The play total: the pending sum rounded to one decimal, times the number
// of selected draws; "0" when nothing is pending or no draw is selected.
// Rounded from whole paise, so that 4.35 gives 4.4 as the operator's server
// counts it.
export function play_total_text(paise, draw_count) {
    if (!paise || !draw_count) return "0";
    const tenths = Math.round(paise / 10);
    return String(Math.round(tenths * draw_count) / 10);
}

// Why an amount typed for a money action cannot be sent, or null: the
// sentence the counter reads instead of the server's field error.
export function amount_field_problem(text) {
    const typed = String(text).trim();
    if (typed === "") return "Enter the amount first.";
    if (!/^\d*\.?\d+$/.test(typed) || !(Number(typed) > 0)) return "Enter an amount above 0, for example 100.";
    return null;
}
