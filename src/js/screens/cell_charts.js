// The number-cell charts (full chart, single, jodi) and the family chart:
// each builds its cells, tags the pending numbers of its chart, and turns
// clicks into changes of the pending bets. A screen shows the new state at
// once and never waits for the store.

import { cells_of, fill_cell_rows, make_number_cell, show_tag } from "./number_cells.js";
import { bind_entry_filter, entry_submittable, refuse_entry_line } from "./entry_box.js";
import { selected_bet_amount } from "./amount_buttons.js";
import { change_pending, load_pending_bets, pending_amount, rows_of_chart } from "../pending_bets.js";
import { play_sound } from "../sound.js";
import {
    cell_entry_outcome,
    DIGIT_ORDER,
    filter_full_entry_text,
    full_chart_blocks,
    jodi_chart_rows,
    read_full_entry,
} from "../rules/chart_rules.js";
import { FAMILY_HEAD_ROWS, family_box_rows } from "../rules/number_tables.js";

// The page root of a chart just put into the container.
export function chart_root(chart_name) {
    return document.querySelector('#chart_container .chart_page[data-chart="' + chart_name + '"]');
}

// Tags every cell of the chart's pending numbers, then binds its clicks:
// clicks made while the store is read do nothing.
export function show_rows_then_bind(root, chart_name, show, bind) {
    load_pending_bets().then(
        () => {
            show();
            bind();
        },
        (error) => {
            console.warn("pending bets of " + chart_name + " not read:", error);
            bind();
        },
    );
}

function tag_number(root, chart_name, number) {
    cells_of(root, number).forEach((cell) => show_tag(cell, pending_amount(chart_name, number), "button-bid-active"));
}

function tag_pending_numbers(root, chart_name) {
    rows_of_chart(chart_name).forEach((row) => tag_number(root, chart_name, row.b_number));
}

// ---- the cell entry rule (full, single and jodi charts) ----

// Applies an amount to the one pending row of a number, kept in step on
// every cell that shows that number.
function apply_cell_entry(root, chart_name, number, amount) {
    if (cells_of(root, number).length === 0) return;
    const row = { chart_name, b_number: number };
    const outcome = cell_entry_outcome(pending_amount(chart_name, number), amount);
    if (outcome.action === "insert" || outcome.action === "update")
        change_pending(chart_name, [{ set: { ...row, amount: outcome.amount } }]);
    else if (outcome.action === "delete") change_pending(chart_name, [{ remove: row }]);
    tag_number(root, chart_name, number);
    play_sound("bet_place_sound");
}

function bind_cell_clicks(root, chart_name) {
    root.addEventListener("click", (event) => {
        const cell = event.target.closest("[data-number]");
        if (!cell || !root.contains(cell)) return;
        apply_cell_entry(root, chart_name, cell.getAttribute("data-number"), selected_bet_amount());
    });
}

// ---- full chart ----

function build_full_chart(root) {
    const blocks = full_chart_blocks();
    const digit_class = (number) => (number.length === 1 ? "button-bid-sm b-" + number : "button-bid-sm");
    fill_cell_rows(root.querySelector(".sp_block .full_grid"), [DIGIT_ORDER].concat(blocks.sp), digit_class);
    fill_cell_rows(root.querySelector(".mp_block .full_grid"), [DIGIT_ORDER].concat(blocks.mp), digit_class);
}

function submit_full_entry(root, $input) {
    if (!entry_submittable($input)) return;
    const { entry, problem } = read_full_entry(String($input.val()), selected_bet_amount());
    if (problem) {
        refuse_entry_line($input, problem);
        return;
    }
    // A digit is entered on its cell of the single-pane block; both of its
    // cells stand for the one row.
    apply_cell_entry(root, "full_chart", entry.number, entry.amount);
    $input.val("");
}

function bind_full_entry_box(root) {
    const $input = $("#full_chart_search_input");
    bind_entry_filter($input, filter_full_entry_text);
    $input.on("keydown", (event) => {
        if (event.key === "Enter") submit_full_entry(root, $input);
    });
    $("#full_chart_search_add").on("click", () => submit_full_entry(root, $input));
}

export function set_up_full_chart(chart_name) {
    const root = chart_root(chart_name);
    if (!root) return;
    build_full_chart(root);
    show_rows_then_bind(
        root,
        chart_name,
        () => tag_pending_numbers(root, chart_name),
        () => {
            bind_cell_clicks(root, chart_name);
            bind_full_entry_box(root);
        },
    );
}

// ---- single and jodi ----

function set_up_cell_chart(chart_name, rows) {
    const root = chart_root(chart_name);
    if (!root) return;
    fill_cell_rows(root.querySelector(".number_grid"), rows, (number) => "b-" + number);
    show_rows_then_bind(
        root,
        chart_name,
        () => tag_pending_numbers(root, chart_name),
        () => bind_cell_clicks(root, chart_name),
    );
}

export function set_up_digit_chart(chart_name) {
    set_up_cell_chart(chart_name, [DIGIT_ORDER]);
}

export function set_up_jodi_chart(chart_name) {
    set_up_cell_chart(chart_name, jodi_chart_rows());
}

// ---- family chart ----

function make_family_box(head) {
    const box = document.createElement("div");
    box.className = "family_bids";
    box.setAttribute("data-head", head);
    family_box_rows(head).forEach((pair) => {
        pair.forEach((pane) => box.appendChild(make_number_cell(pane, pane === head ? "button-bid-g2sp" : "")));
    });
    return box;
}

function tag_family(box, chart_name) {
    box.querySelectorAll("[data-number]").forEach((cell) => {
        show_tag(cell, pending_amount(chart_name, cell.getAttribute("data-number")), "button-bid-active");
    });
}

// One click stakes, raises or removes the whole family, as one change.
function on_family_box(box, chart_name) {
    const amount = selected_bet_amount();
    const members = [
        ...new Set(Array.from(box.querySelectorAll("[data-number]"), (cell) => cell.getAttribute("data-number"))),
    ];
    const pending = members.filter((number) => pending_amount(chart_name, number) !== null);
    let changes = [];
    if (amount > 0 && pending.length === 0) {
        changes = members.map((number) => ({ set: { chart_name, b_number: number, amount } }));
    } else if (amount > 0) {
        changes = pending.map((number) => ({ add: { chart_name, b_number: number, amount } }));
    } else if (amount < 0) {
        changes = pending.map((number) => ({ remove: { chart_name, b_number: number } }));
    }
    change_pending("family", changes);
    tag_family(box, chart_name);
    play_sound("bet_place_sound");
}

export function set_up_family_chart(chart_name) {
    const root = chart_root(chart_name);
    if (!root) return;
    const grid = root.querySelector(".family_grid");
    FAMILY_HEAD_ROWS.forEach((heads) => heads.forEach((head) => grid.appendChild(make_family_box(head))));
    show_rows_then_bind(
        root,
        chart_name,
        () => root.querySelectorAll(".family_bids").forEach((box) => tag_family(box, chart_name)),
        () => {
            root.addEventListener("click", (event) => {
                const box = event.target.closest(".family_bids");
                if (box && root.contains(box)) on_family_box(box, chart_name);
            });
        },
    );
}
