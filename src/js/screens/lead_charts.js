// The lead-number charts: a lead cell stands for its member panes, and one
// click on it stakes, raises or removes every member at once. All of them
// are one screen over the lead tables; the catalogue names their blocks.

import { make_number_cell, show_tag } from "./number_cells.js";
import { chart_root, show_rows_then_bind } from "./cell_charts.js";
import { selected_bet_amount } from "./amount_buttons.js";
import { change_pending, pending_amount } from "../pending_bets.js";
import { play_sound } from "../sound.js";
import { chart_entry } from "../rules/chart_catalogue.js";
import { LEAD_TABLES } from "../rules/number_tables.js";
import { lead_order } from "../rules/chart_rules.js";

// The page of a lead chart, made from its catalogue row: one block per
// entry code, titled by its sub chart when it has one.
export function lead_chart_markup(chart_name) {
    const entry = chart_entry(chart_name);
    const page = $('<div class="chart_page lead_chart_page"></div>').attr("data-chart", chart_name);
    const layout = entry.layout === "rows" ? "lead_rows" : "lead_columns";
    entry.blocks.forEach((block) => {
        const $block = $('<div class="lead_block"></div>').addClass(layout).attr("data-code", block.code);
        if (!block.sub_chart) {
            page.append($block);
            return;
        }
        $block.attr("data-sub-chart", block.sub_chart);
        const $title = $('<div class="sub_chart_title"></div>').append(
            $("<span></span>").text(block.sub_chart),
            '<span class="sub_chart_word">CHART</span>',
        );
        page.append($('<div class="sub_chart_block"></div>').append($title, $block));
    });
    return page[0];
}

function make_lead_group(code, lead, column) {
    const group = document.createElement("div");
    group.className = column ? "set_of_numbers set_num_col" : "set_of_numbers";
    group.setAttribute("data-lead", lead);
    const lead_cell = document.createElement("div");
    lead_cell.className = "sigle_number bet_p button-bid-g";
    lead_cell.setAttribute("data-lead-cell", lead);
    lead_cell.textContent = lead;
    group.appendChild(lead_cell);
    LEAD_TABLES[code][lead].forEach((pane) => group.appendChild(make_number_cell(pane, "click-disabled")));
    return group;
}

function build_lead_block(block) {
    const code = block.getAttribute("data-code");
    const column = block.classList.contains("lead_columns");
    const fragment = document.createDocumentFragment();
    lead_order(code).forEach((lead) => fragment.appendChild(make_lead_group(code, lead, column)));
    block.appendChild(fragment);
}

// The members of a lead group as pending rows' keys.
function group_rows(chart_name, group) {
    const lead_no = group.getAttribute("data-lead");
    const sub_chart = group.parentNode.getAttribute("data-sub-chart") || "";
    return Array.from(group.querySelectorAll("[data-number]"), (member) => ({
        member,
        row: { chart_name, b_number: member.getAttribute("data-number"), lead_no, sub_chart },
    }));
}

const amount_of = (row) => pending_amount(row.chart_name, row.b_number, row.lead_no, row.sub_chart);

// Tags the members of a group (from group_rows) and its lead cell with
// their sum.
function tag_group(members, lead_cell) {
    let total = null;
    members.forEach(({ member, row }) => {
        const amount = amount_of(row);
        show_tag(member, amount, "button-bid-active");
        if (amount !== null) total = (total || 0) + amount;
    });
    show_tag(lead_cell, total, "button-bid-g-active");
}

// One click on a lead cell, as one change: with no member pending every
// member is staked; otherwise the pending members are raised, or removed.
function on_lead_cell(chart_name, lead_cell) {
    const amount = selected_bet_amount();
    const members = group_rows(chart_name, lead_cell.parentNode);
    const pending = members.filter(({ row }) => amount_of(row) !== null);
    let changes = [];
    if (amount > 0 && pending.length === 0) changes = members.map(({ row }) => ({ set: { ...row, amount } }));
    else if (amount > 0) changes = pending.map(({ row }) => ({ add: { ...row, amount } }));
    else if (amount < 0) changes = pending.map(({ row }) => ({ remove: row }));
    change_pending(chart_name, changes);
    tag_group(members, lead_cell);
    play_sound("bet_place_sound");
}

export function set_up_lead_chart(chart_name) {
    const root = chart_root(chart_name);
    if (!root) return;
    root.querySelectorAll(".lead_block").forEach(build_lead_block);
    show_rows_then_bind(
        root,
        chart_name,
        () =>
            root.querySelectorAll(".set_of_numbers").forEach((group) => {
                tag_group(group_rows(chart_name, group), group.querySelector("[data-lead-cell]"));
            }),
        () => {
            root.addEventListener("click", (event) => {
                const lead_cell = event.target.closest("[data-lead-cell]");
                if (lead_cell && root.contains(lead_cell)) on_lead_cell(chart_name, lead_cell);
            });
        },
    );
}
