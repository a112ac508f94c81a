// The chart catalogue: one row per chart of the strip. Everything that
// differs from chart to chart is read from here: the strip's buttons and
// their first order, which set-up prepares a chart page, the layout of its
// blocks, the codes the entry line accepts for it, how its pending rows are
// grouped on the summary and the receipt, and how a lead expands.
//
// chart: the chart's name (its page, and the chart_name of the rows it
// stores); label and strip_id: its button and place in the first order (two
// rows share id 18 and keep this order); code: shown under the label;
// kind: which screen prepares it; the lead kind has blocks (one per entry
// code, with its panes per lead and sub chart), a layout ("columns" or
// "rows") and the number of digits of its leads.

const lead = (code, panes_per_lead, sub_chart = "") => ({ code, panes_per_lead, sub_chart });

export const CHART_CATALOGUE = [
    { chart: "search", label: "SEARCH", strip_id: 1, code: "", kind: "search" },
    { chart: "singlal", label: "SINGLE", strip_id: 2, code: "", kind: "digit_cells", number_length: 1 },
    { chart: "full_chart", label: "PANE", strip_id: 3, code: "", kind: "full_chart", number_length: 3 },
    { chart: "sp_pane", label: "SP", strip_id: 4, code: "SP", kind: "lead", blocks: [lead("SP", 12)] },
    { chart: "mp_pane", label: "MPT", strip_id: 5, code: "MPT", kind: "lead", blocks: [lead("MPT", 10)] },
    { chart: "abc_cut", label: "ABC CUT", strip_id: 6, code: "ABC", kind: "lead", blocks: [lead("ABC", 9)] },
    {
        chart: "cp",
        label: "CP",
        strip_id: 7,
        code: "CP",
        kind: "lead",
        layout: "rows",
        lead_length: 2,
        blocks: [lead("CP", 10)],
    },
    { chart: "family_pane", label: "FAMILY PANE", strip_id: 8, code: "KT", kind: "family", entry_code: "KT" },
    {
        chart: "chart_30",
        label: "30/40/50/60/70",
        strip_id: 9,
        code: "C",
        kind: "lead",
        blocks: [
            lead("30C", 3, "30"),
            lead("40C", 4, "40"),
            lead("50C", 5, "50"),
            lead("60C", 6, "60"),
            lead("70C", 7, "70"),
        ],
    },
    { chart: "fl_cut", label: "F.L CUT", strip_id: 10, code: "FLC", kind: "lead", blocks: [lead("FLC", 10)] },
    { chart: "sp_moter", label: "SP MOTER", strip_id: 11, code: "SPM", kind: "motor", motor: "sp", entry_code: "SPM" },
    { chart: "mp_moter", label: "MP MOTER", strip_id: 12, code: "MPM", kind: "motor", motor: "mp", entry_code: "MPM" },
    { chart: "abr_pane", label: "ABR", strip_id: 13, code: "ABR", kind: "lead", blocks: [lead("ABR", 3)] },
    { chart: "sp_common", label: "SP COMN", strip_id: 14, code: "SPC", kind: "lead", blocks: [lead("SPC", 36)] },
    { chart: "mp_common", label: "MPT COMN", strip_id: 15, code: "MPTC", kind: "lead", blocks: [lead("MPTC", 19)] },
    { chart: "jodi", label: "JODI", strip_id: 16, code: "", kind: "jodi_cells", number_length: 2 },
    { chart: "panchvati_pane", label: "PANCHVATI", strip_id: 17, code: "PVT", kind: "lead", blocks: [lead("PVT", 5)] },
    { chart: "fhodi_pane", label: "FHODI", strip_id: 18, code: "FOD", kind: "lead", blocks: [lead("FOD", 5)] },
    { chart: "kheti_pane", label: "KHETI", strip_id: 18, code: "KHT", kind: "lead", blocks: [lead("KHT", 7)] },
];

const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key);

export function chart_entry(chart) {
    return CHART_CATALOGUE.find((entry) => entry.chart === chart) || null;
}

export function chart_kind(chart) {
    const entry = chart_entry(chart);
    return entry ? entry.kind : null;
}

// Every lead block of every lead chart, by its entry code: {chart, code,
// panes_per_lead, sub_chart, lead_length}.
export const LEAD_CODES = (() => {
    const codes = {};
    CHART_CATALOGUE.filter((entry) => entry.kind === "lead").forEach((entry) => {
        entry.blocks.forEach((block) => {
            codes[block.code] = { chart: entry.chart, lead_length: entry.lead_length || 1, ...block };
        });
    });
    return codes;
})();

export function lead_block(code) {
    return own(LEAD_CODES, code) ? LEAD_CODES[code] : null;
}

// The entry code of a lead row: its block's code.
export function lead_code_of_row(chart, sub_chart) {
    const entry = chart_entry(chart);
    if (!entry || entry.kind !== "lead") return null;
    const block = entry.blocks.find((candidate) => candidate.sub_chart === String(sub_chart || ""));
    return block ? block.code : null;
}

// The chart of each plain entry, by the length of its number.
export const PLAIN_CHART_BY_LENGTH = (() => {
    const charts = {};
    CHART_CATALOGUE.filter((entry) => entry.number_length).forEach((entry) => {
        charts[entry.number_length] = entry.chart;
    });
    return charts;
})();

export function is_plain_chart(chart) {
    const entry = chart_entry(chart);
    return Boolean(entry && entry.number_length);
}

// Motor kind ("sp", "mp") by entry code, and the motor chart of a kind.
const MOTOR_KIND_BY_CODE = (() => {
    const kinds = {};
    CHART_CATALOGUE.filter((entry) => entry.kind === "motor").forEach((entry) => {
        kinds[entry.entry_code] = entry.motor;
    });
    return kinds;
})();

export function motor_kind_of_code(code) {
    return own(MOTOR_KIND_BY_CODE, code) ? MOTOR_KIND_BY_CODE[code] : null;
}

export function motor_chart(kind) {
    const entry = CHART_CATALOGUE.find((candidate) => candidate.kind === "motor" && candidate.motor === kind);
    return entry ? entry.chart : null;
}

export function motor_entry(chart) {
    const entry = chart_entry(chart);
    return entry && entry.kind === "motor" ? entry : null;
}

export const FAMILY_CHART = CHART_CATALOGUE.find((entry) => entry.kind === "family").chart;
export const FAMILY_CODE = CHART_CATALOGUE.find((entry) => entry.kind === "family").entry_code;

// The entry codes a number of the given length may carry.
export function entry_codes_for_length(length) {
    if (length >= 4) return Object.keys(MOTOR_KIND_BY_CODE);
    if (length === 3) return [FAMILY_CODE];
    return Object.keys(LEAD_CODES).filter((code) => LEAD_CODES[code].lead_length === length);
}

// The chart whose page shows an entry with this code ("" for a plain one
// of this number length); null when there is none.
export function chart_of_entry(code, number_length) {
    if (code === "") return PLAIN_CHART_BY_LENGTH[number_length] || null;
    if (code === FAMILY_CODE) return FAMILY_CHART;
    const kind = motor_kind_of_code(code);
    if (kind) return motor_chart(kind);
    const block = lead_block(code);
    return block ? block.chart : null;
}

// A strip entry as the stored order keeps it; every field is text.
const order_entry = (entry) => ({
    id: String(entry.strip_id),
    file: entry.chart,
    label: entry.label,
    code: entry.code,
});

// The strip's first order: the catalogue by strip id, equal ids keeping
// their catalogue order.
export function default_chart_order() {
    return CHART_CATALOGUE.map((entry, index) => ({ entry, index }))
        .sort((a, b) => a.entry.strip_id - b.entry.strip_id || a.index - b.index)
        .map(({ entry }) => order_entry(entry));
}

// The strip in the counter's order of chart names, laid over the
// catalogue: names the catalogue does not hold (or holds twice) drop out,
// charts the order does not name follow in their first order, and every
// label and code is the catalogue's.
export function arranged_chart_order(chart_names) {
    const first_order = default_chart_order();
    const named = [];
    chart_names.forEach((name) => {
        const entry = first_order.find((candidate) => candidate.file === name);
        if (entry && !named.includes(entry)) named.push(entry);
    });
    return named.concat(first_order.filter((entry) => !named.includes(entry)));
}
