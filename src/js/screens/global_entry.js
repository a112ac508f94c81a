// The global entry box under the charts: a typed line becomes pending bets,
// and the chart that shows them opens (or the search chart's tiles grow).

import { chart_shown, show_chart } from "./chart_view.js";
import { add_entry_tile, bind_entry_submit, write_entry } from "./search_chart.js";
import { bind_entry_filter } from "./entry_box.js";
import { entry_target_chart, filter_entry_text, placeholder_step } from "../rules/entry_line.js";

const GLOBAL_SWITCH_DELAY_MS = 500;

function on_global_entry(entry, text) {
    write_entry(entry);
    $("#searchInputGlobal").val("");
    if (chart_shown() === "search") {
        add_entry_tile(entry, text);
        return;
    }
    const target = entry_target_chart(entry);
    setTimeout(() => show_chart(target, true), GLOBAL_SWITCH_DELAY_MS);
}

function animate_placeholder(input, state) {
    const step = placeholder_step(state);
    input.setAttribute("placeholder", step.text);
    setTimeout(() => animate_placeholder(input, step.next_state), step.delay);
}

export function bind_global_entry() {
    const $input = $("#searchInputGlobal");
    bind_entry_filter($input, filter_entry_text);
    bind_entry_submit($input, $("#searchButtonGlobal"), on_global_entry);
    animate_placeholder($input[0], null);
}
