// The chart shown in the chart container: its page (from charts/, or made
// from the catalogue for a lead chart), the set-up of its kind, and the
// screen layout it takes.

import { set_up_digit_chart, set_up_family_chart, set_up_full_chart, set_up_jodi_chart } from "./cell_charts.js";
import { lead_chart_markup, set_up_lead_chart } from "./lead_charts.js";
import { set_up_motor_chart } from "./motor_charts.js";
import { set_up_search_chart } from "./search_chart.js";
import { play_sound } from "../sound.js";
import { chart_kind } from "../rules/chart_catalogue.js";

// Each kind of chart: its set-up, and whether it takes the whole work row.
const CHART_KINDS = {
    search: { set_up: set_up_search_chart },
    full_chart: { set_up: set_up_full_chart, whole_row: true },
    digit_cells: { set_up: set_up_digit_chart },
    jodi_cells: { set_up: set_up_jodi_chart },
    lead: { set_up: set_up_lead_chart, markup: lead_chart_markup },
    family: { set_up: set_up_family_chart },
    motor: { set_up: set_up_motor_chart },
};

// ---- chart pages ----

// Only the last requested page may fill the container: a slow answer to an
// earlier click must not replace the chart chosen after it.
let chart_page_request = 0;

// Every chart page is one element naming its chart; anything else (a page
// that does not exist comes back as the start page) is not put on screen.
function is_chart_page(html, chart_name) {
    const $root = $($.parseHTML(String(html))).filter(".chart_page");
    return $root.length === 1 && $root.attr("data-chart") === chart_name;
}

function chart_page(chart_name, kind) {
    if (kind && kind.markup) return Promise.resolve(kind.markup(chart_name));
    return Promise.resolve($.ajax({ url: "./charts/" + chart_name + ".html", dataType: "html", cache: true })).then(
        (html) => {
            if (is_chart_page(html, chart_name)) return html;
            console.warn("no chart page for " + chart_name);
            return null;
        },
    );
}

// with_sound: a chart chosen by the counter sounds; keep_layout: the chart
// shown is shown again as it is laid out (its bets changed).
export function show_chart(chart_name, with_sound, keep_layout = false) {
    const request = ++chart_page_request;
    const kind = CHART_KINDS[chart_kind(chart_name)];
    chart_page(chart_name, kind).then(
        (page) => {
            if (request !== chart_page_request) return;
            if (page === null || !kind) {
                $("#chart_container").empty();
                return;
            }
            $("#chart_container").empty().append(page);
            if (!keep_layout) lay_out_for(kind);
            kind.set_up(chart_name);
            if (with_sound) play_sound("change_chart_sound");
        },
        (failure) => console.warn("chart page " + chart_name + " not loaded:", failure && failure.statusText),
    );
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
