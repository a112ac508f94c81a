// The chart shown in the chart container: which chart it is (the one last
// chosen), its page (from charts/, or made from the catalogue), the set-up
// of its kind, and the screen layout it takes.

import { set_up_digit_chart, set_up_family_chart, set_up_full_chart, set_up_jodi_chart } from "./cell_charts.js";
import { lead_chart_markup, set_up_lead_chart } from "./lead_charts.js";
import { motor_chart_markup, set_up_motor_chart } from "./motor_charts.js";
import { set_up_search_chart } from "./search_chart.js";
import { fetch_fragment, fragment_place } from "../page_fragments.js";
import { signal } from "../signal.js";
import { play_sound } from "../sound.js";
import { chart_kind } from "../rules/chart_catalogue.js";

// Each kind of chart: its set-up, whether it takes the whole work row, and
// how its page is made when it is not a fragment of its own.
const CHART_KINDS = {
    search: { set_up: set_up_search_chart },
    full_chart: { set_up: set_up_full_chart, whole_row: true },
    digit_cells: { set_up: set_up_digit_chart },
    jodi_cells: { set_up: set_up_jodi_chart },
    lead: { set_up: set_up_lead_chart, markup: lead_chart_markup },
    family: { set_up: set_up_family_chart },
    motor: { set_up: set_up_motor_chart, markup: motor_chart_markup },
};

let chart_in_view = null;

// The chart chosen last (its page may still be on its way), or null.
export function chart_shown() {
    return chart_in_view;
}

// Emitted with the chart's name when another chart is chosen.
export const chart_shown_changed = signal();

const chart_place = fragment_place();

// Every chart page is one element naming its chart.
const is_chart_page = (chart_name) => ($nodes) => {
    const $root = $nodes.filter(".chart_page");
    return $root.length === 1 && $root.attr("data-chart") === chart_name;
};

function chart_page(chart_name, kind) {
    if (!kind) return null;
    if (kind.markup) return kind.markup(chart_name);
    return fetch_fragment("./charts/" + chart_name + ".html", is_chart_page(chart_name));
}

// with_sound: a chart chosen by the counter sounds; keep_layout: the chart
// shown is shown again as it is laid out (its bets changed).
export function show_chart(chart_name, with_sound, keep_layout = false) {
    if (chart_name !== chart_in_view) {
        chart_in_view = chart_name;
        chart_shown_changed.emit(chart_name);
    }
    const kind = CHART_KINDS[chart_kind(chart_name)];
    chart_place(chart_page(chart_name, kind), (page) => {
        $("#chart_container").empty();
        if (page === null) return;
        $("#chart_container").append(page);
        if (!keep_layout) lay_out_for(kind);
        kind.set_up(chart_name);
        if (with_sound) play_sound("change_chart_sound");
    });
}

// ---- layouts ----

const MENU_PARTS = ".results_and_time_div, .bazar_time_select_list, .chart_strip_frame, .dyanimc_bar";
const WORK_ROW = ".third_row_container";
const CONTAINER = "#chart_container";
const DISPLAY = ".chart_display_container";
// The work row while the menu is open beside the full chart: the chart
// narrows to the room left, the draw list ends above the close tab.
const MENU_BESIDE_FULL_CHART = "menu_beside_full_chart";

function show_menu_parts() {
    $(".results_and_time_div, .dyanimc_bar").show();
    $(".bazar_time_select_list, .chart_strip_frame").css("display", "flex");
}

function remove_layout_sizes() {
    $(WORK_ROW).css("height", "");
    $(CONTAINER).css({ height: "", "max-height": "" });
    $(DISPLAY).css("width", "");
}

function lay_out_for(kind) {
    if (kind.whole_row) take_whole_row();
    else give_back_row();
}

function take_whole_row() {
    $(MENU_PARTS).hide();
    $(WORK_ROW).removeClass(MENU_BESIDE_FULL_CHART).css("height", "86vh");
    $(CONTAINER).css({ height: "81vh", "max-height": "none" });
    $(DISPLAY).css("width", "100vw");
    $(".arro_open").show().off("click").on("click", open_menu_beside_chart);
    $(".arro_close").hide();
}

function give_back_row() {
    $(".arro_open, .arro_close").hide();
    $(WORK_ROW).removeClass(MENU_BESIDE_FULL_CHART);
    show_menu_parts();
    remove_layout_sizes();
}

function open_menu_beside_chart() {
    $(".arro_close").show().off("click").on("click", take_whole_row);
    $(WORK_ROW).addClass(MENU_BESIDE_FULL_CHART);
    show_menu_parts();
    remove_layout_sizes();
}
