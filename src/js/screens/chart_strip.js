// The chart strip: one button per chart in the stored order, the cues at
// its ends, and the chart it has chosen.

import { show_chart } from "./chart_view.js";
import { jodi_offer_changed, jodi_offered } from "./jodi_offer.js";
import { pending_changed } from "../pending_bets.js";
import { default_chart_order } from "../rules/chart_catalogue.js";
import { strip_overflow } from "../rules/chart_rules.js";

const STRIP = "#charts_container_div";
const ACTIVE_BUTTON = "#charts_container_div .button-charts-active";
const CHART_ORDER_KEY = "chart_order";
// A press on a cue pages the strip by this share of its height.
const STRIP_PAGE_SHARE = 0.8;

const strip_button = (chart_name) => $(STRIP + ' button[data-chart="' + chart_name + '"]');

// The stored order, written from the catalogue on first use; a stored text
// that is not a list of entries leaves the strip empty.
export function stored_chart_order() {
    const stored = localStorage.getItem(CHART_ORDER_KEY);
    if (!stored) {
        const order = default_chart_order();
        localStorage.setItem(CHART_ORDER_KEY, JSON.stringify(order));
        return order;
    }
    try {
        const parsed = JSON.parse(stored);
        return Array.isArray(parsed) ? parsed : [];
    } catch (error) {
        console.warn("chart_order is not a chart list:", error);
        return [];
    }
}

export function save_chart_order(order) {
    localStorage.setItem(CHART_ORDER_KEY, JSON.stringify(order));
}

function make_chart_button(entry, active_chart) {
    const $button = $('<button type="button" class="button-charts" role="button"></button>')
        .attr("data-chart", entry.file)
        .append($('<span class="fc"></span>').text(entry.label), $('<span class="lc"></span>').text(entry.code));
    if (entry.file === active_chart) $button.addClass("button-charts-active");
    return $button;
}

// Builds the strip with `active_chart` chosen.
export function build_chart_strip(active_chart) {
    const $strip = $(STRIP).empty();
    stored_chart_order().forEach((entry) => {
        if (entry && typeof entry === "object") $strip.append(make_chart_button(entry, active_chart));
    });
    strip_button("jodi").toggle(jodi_offered());
    show_strip_cues();
}

export function active_chart() {
    return $(ACTIVE_BUTTON).attr("data-chart");
}

// Chooses a chart as its button's press does.
export function open_chart(chart_name) {
    strip_button(chart_name).trigger("click");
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

function on_chart_button() {
    show_chart($(this).attr("data-chart"), true);
    $(STRIP + " .button-charts").removeClass("button-charts-active");
    $(this).addClass("button-charts-active");
}

// Shown again, as laid out, once the bets it shows are gone.
function reload_active_chart() {
    const chart_name = active_chart();
    if (chart_name) show_chart(chart_name, true, true);
}

// Bound once on the strip, so that rebuilt buttons need no binding. The
// cues follow the strip's scrolling and its size (shown, hidden, resized).
export function bind_chart_strip() {
    const $strip = $(STRIP);
    $strip.off("click.charts").on("click.charts", ".button-charts", on_chart_button);
    $strip.off("scroll.charts").on("scroll.charts", show_strip_cues);
    new ResizeObserver(show_strip_cues).observe($strip[0]);
    $(".strip_cue_up")
        .off("click")
        .on("click", () => page_strip(-1));
    $(".strip_cue_down")
        .off("click")
        .on("click", () => page_strip(1));
    jodi_offer_changed.listen(({ offered, at_cutoff }) => {
        strip_button("jodi").toggle(offered);
        show_strip_cues();
        // Past the cut-off the search chart opens in place of whatever was shown.
        if (at_cutoff) open_chart("search");
    });
    // Emptied by a ticket or Clear: the chart shown shows it.
    pending_changed.listen(({ cleared }) => {
        if (cleared) reload_active_chart();
    });
}
