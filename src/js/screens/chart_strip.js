// The chart strip: one button per chart in the counter's order, the cues at
// its ends; the button of the chart shown is marked.

import { chart_shown, chart_shown_changed, show_chart } from "./chart_view.js";
import { jodi_offer_changed, jodi_offered } from "./jodi_offer.js";
import { chart_order } from "../chart_order.js";
import { pending_changed } from "../pending_bets.js";
import { strip_overflow } from "../rules/chart_rules.js";

const STRIP = "#charts_container_div";
// A press on a cue pages the strip by this share of its height.
const STRIP_PAGE_SHARE = 0.8;
const JODI_CHART = "jodi";

// The strip's buttons by chart name, as last built.
let strip_buttons = new Map();

function make_chart_button(entry) {
    return $('<button type="button" class="button-charts" role="button"></button>')
        .attr("data-chart", entry.file)
        .append($('<span class="fc"></span>').text(entry.label), $('<span class="lc"></span>').text(entry.code))
        .on("click", () => show_chart(entry.file, true));
}

function mark_chart_shown() {
    const shown = chart_shown();
    strip_buttons.forEach(($button, chart) => $button.toggleClass("button-charts-active", chart === shown));
}

function show_jodi_button(offered) {
    if (strip_buttons.has(JODI_CHART)) strip_buttons.get(JODI_CHART).toggle(offered);
    show_strip_cues();
}

// Builds the strip in the stored order.
export function build_chart_strip() {
    strip_buttons = new Map(chart_order().map((entry) => [entry.file, make_chart_button(entry)]));
    $(STRIP).empty().append(Array.from(strip_buttons.values()));
    mark_chart_shown();
    show_jodi_button(jodi_offered());
}

// ---- the strip's ends ----

// More buttons than the strip shows: a cue at each end, each on a row of its
// own so that it covers no button, lit while buttons lie beyond its end.
// Both rows stay while the strip scrolls, so that the buttons do not jump.
function show_strip_cues() {
    const strip = $(STRIP)[0];
    const overflow = strip_overflow(strip.scrollTop, strip.clientHeight, strip.scrollHeight);
    $(".strip_cue").toggleClass("hidden", !overflow.above && !overflow.below);
    $(".strip_cue_up").prop("disabled", !overflow.above);
    $(".strip_cue_down").prop("disabled", !overflow.below);
}

function page_strip(direction) {
    const strip = $(STRIP)[0];
    strip.scrollBy({ top: direction * strip.clientHeight * STRIP_PAGE_SHARE, behavior: "smooth" });
}

// Shown again, as laid out, once the bets it shows are gone.
function reload_chart_shown() {
    const chart_name = chart_shown();
    if (chart_name) show_chart(chart_name, true, true);
}

// The cues follow the strip's scrolling and its size (shown, hidden,
// resized); the marked button follows the chart shown.
export function bind_chart_strip() {
    const $strip = $(STRIP);
    $strip.off("scroll.charts").on("scroll.charts", show_strip_cues);
    new ResizeObserver(show_strip_cues).observe($strip[0]);
    $(".strip_cue_up")
        .off("click")
        .on("click", () => page_strip(-1));
    $(".strip_cue_down")
        .off("click")
        .on("click", () => page_strip(1));
    chart_shown_changed.listen(mark_chart_shown);
    jodi_offer_changed.listen(({ offered, at_cutoff }) => {
        show_jodi_button(offered);
        // Past the cut-off the search chart opens in place of whatever was shown.
        if (at_cutoff) show_chart("search", true);
    });
    // Emptied by a ticket or Clear: the chart shown shows it.
    pending_changed.listen(({ cleared }) => {
        if (cleared) reload_chart_shown();
    });
}
