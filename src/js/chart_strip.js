// The chart strip, the loading of chart pages into the chart container, the
// dispatch that prepares each page, and the screen layouts the charts take.

var CHART_STRIP = "#charts_container_div";
var ACTIVE_CHART_BUTTON = "#charts_container_div .button-charts-active";

// ---- the strip ----

// The catalogue by id, equal ids keeping their catalogue order.
function default_chart_order(catalogue) {
    return catalogue.map(function (entry, index) { return { entry: entry, index: index }; })
        .sort(function (a, b) { return a.entry.id - b.entry.id || a.index - b.index; })
        .map(function (item) {
            return { id: item.entry.id, file: item.entry.file, label: item.entry.label, code: item.entry.code };
        });
}

// The stored order, written from the catalogue on first use; a stored text
// that is not a list of entries leaves the strip empty.
function stored_chart_order() {
    var stored = localStorage.getItem("chart_order");
    if (!stored) {
        var order = default_chart_order(CHART_LIST);
        localStorage.setItem("chart_order", JSON.stringify(order));
        return order;
    }
    try {
        var parsed = JSON.parse(stored);
        return Array.isArray(parsed) ? parsed : [];
    } catch (error) {
        console.warn("chart_order is not a chart list:", error);
        return [];
    }
}

function make_chart_button(entry, active_chart) {
    var $button = $('<button type="button" class="button-charts" role="button"></button>')
        .attr("data-chart", entry.file)
        .append($('<span class="fc"></span>').text(entry.label), $('<span class="lc"></span>').text(entry.code));
    if (entry.file === active_chart) $button.addClass("button-charts-active");
    return $button;
}

function readCharts(active_chart) {
    var $strip = $(CHART_STRIP).empty();
    stored_chart_order().forEach(function (entry) {
        if (entry && typeof entry === "object") $strip.append(make_chart_button(entry, active_chart));
    });
    $(JODI_CHART_BUTTON).toggle(jodi_chart_shown);
    show_strip_cues();
}

// ---- the strip's ends ----

// More buttons than the strip shows: a cue at each end, each on a row of its
// own so that it covers no button, lit while buttons lie beyond its end. A
// press on a cue pages the strip that way. Both rows stay while the strip
// scrolls, so that the buttons do not jump as a cue lights or goes dark.
var STRIP_PAGE_SHARE = 0.8;

// Which ends have buttons beyond them, from the strip's scroll box (a
// fraction of a pixel is rounding, not a button).
function strip_overflow(scroll_top, client_height, scroll_height) {
    return { above: scroll_top >= 1, below: scroll_top + client_height <= scroll_height - 1 };
}

function show_strip_cues() {
    var strip = $(CHART_STRIP)[0];
    var overflow = strip_overflow(strip.scrollTop, strip.clientHeight, strip.scrollHeight);
    $(".strip_cue").toggleClass("hidden", !overflow.above && !overflow.below);
    $(".strip_cue_up").prop("disabled", !overflow.above);
    $(".strip_cue_down").prop("disabled", !overflow.below);
}

function page_strip(direction) {
    var strip = $(CHART_STRIP)[0];
    strip.scrollBy({ top: direction * strip.clientHeight * STRIP_PAGE_SHARE, behavior: "smooth" });
}

function on_chart_button() {
    var chart_name = $(this).attr("data-chart");
    load_chart_page(chart_name, true);
    $(CHART_STRIP + " .button-charts").removeClass("button-charts-active");
    $(this).addClass("button-charts-active");
}

// Bound once on the strip, so that rebuilt buttons need no binding. The
// cues follow the strip's scrolling and its size (shown, hidden, resized).
function bind_chart_strip() {
    var $strip = $(CHART_STRIP);
    $strip.off("click.charts").on("click.charts", ".button-charts", on_chart_button);
    $strip.off("scroll.charts").on("scroll.charts", show_strip_cues);
    new ResizeObserver(show_strip_cues).observe($strip[0]);
    $(".strip_cue_up").off("click").on("click", function () { page_strip(-1); });
    $(".strip_cue_down").off("click").on("click", function () { page_strip(1); });
}

// ---- chart pages ----

// Only the last requested page may fill the container: a slow answer to an
// earlier click must not replace the chart chosen after it.
var chart_page_request = 0;

function chart_page_url(chart_name) {
    return "./charts/" + chart_name + ".html";
}

// Every chart page is one element naming its chart; anything else (a page
// that does not exist comes back as the start page) is not put on screen.
function is_chart_page(html, chart_name) {
    var $root = $($.parseHTML(String(html))).filter(".chart_page");
    return $root.length === 1 && $root.attr("data-chart") === chart_name;
}

function load_chart_page(chart_name, with_sound) {
    var request = ++chart_page_request;
    $.ajax({ url: chart_page_url(chart_name), dataType: "html", cache: true }).then(function (html) {
        if (request !== chart_page_request) return;
        if (!is_chart_page(html, chart_name)) {
            console.warn("no chart page for " + chart_name);
            $("#chart_container").empty();
            return;
        }
        $("#chart_container").html(html);
        onChartLoad(chart_name);
        if (with_sound) playSound("change_chart_sound");
    }, function (request_error) {
        console.warn("chart page " + chart_name + " not loaded:", request_error.statusText);
    });
}

function reload_active_chart() {
    var chart_name = $(ACTIVE_CHART_BUTTON).attr("data-chart");
    if (chart_name) load_chart_page(chart_name, true);
}

// ---- dispatch ----

var LEAD_NUMBER_CHARTS = ["sp_pane", "mp_pane", "abc_cut", "chart_30", "fl_cut", "abr_pane", "sp_common",
    "mp_common", "panchvati_pane", "cp", "fhodi_pane", "kheti_pane"];

function onChartLoad(chart_name) {
    if (chart_name === "search") {
        initSearch();
    } else if (chart_name === "full_chart") {
        initFullChartLayout();
        initFullChart(chart_name);
    } else if (chart_name === "singlal" || chart_name === "jodi") {
        reverseFullChartLayout();
        initSingleJodi(chart_name);
    } else if (LEAD_NUMBER_CHARTS.indexOf(chart_name) >= 0) {
        reverseFullChartLayout();
        initSpPane(chart_name);
    } else if (chart_name === "family_pane") {
        reverseFullChartLayout();
        initFamilyPane();
    } else if (chart_name === "sp_moter" || chart_name === "mp_moter") {
        reverseFullChartLayout();
        initMotorPane(chart_name === "sp_moter" ? "sp" : "mp");
    }
}

// ---- layouts ----

var MENU_PARTS = ".results_and_time_div, .bazar_time_select_list, .chart_strip_frame, .dyanimc_bar";
var LAYOUT_SIZED = { third_row: ".third_row_container", container: "#chart_container", display: ".chart_display_container" };
// The work row while the menu is open beside the full chart: the chart
// narrows to the room left, the draw list ends above the close tab.
var MENU_BESIDE_FULL_CHART = "menu_beside_full_chart";

function show_menu_parts() {
    $(".results_and_time_div, .dyanimc_bar").show();
    $(".bazar_time_select_list, .chart_strip_frame").css("display", "flex");
}

function remove_layout_sizes() {
    $(LAYOUT_SIZED.third_row).css("height", "");
    $(LAYOUT_SIZED.container).css({ height: "", "max-height": "" });
    $(LAYOUT_SIZED.display).css("width", "");
}

function initFullChartLayout() {
    $(MENU_PARTS).hide();
    $(LAYOUT_SIZED.third_row).removeClass(MENU_BESIDE_FULL_CHART).css("height", "86vh");
    $(LAYOUT_SIZED.container).css({ height: "81vh", "max-height": "none" });
    $(LAYOUT_SIZED.display).css("width", "100vw");
    $(".arro_open").show().off("click").on("click", open_time_and_chart_menu);
    $(".arro_close").hide();
}

function reverseFullChartLayout() {
    $(".arro_open, .arro_close").hide();
    $(LAYOUT_SIZED.third_row).removeClass(MENU_BESIDE_FULL_CHART);
    show_menu_parts();
    remove_layout_sizes();
}

function open_time_and_chart_menu() {
    $(".arro_close").show().off("click").on("click", initFullChartLayout);
    $(LAYOUT_SIZED.third_row).addClass(MENU_BESIDE_FULL_CHART);
    show_menu_parts();
    remove_layout_sizes();
}
