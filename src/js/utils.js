// Markets, draws, the results row and the account refreshes of the game
// screen. The pure rules (draw times, classification, countdown text, result
// lines) take "now" as an argument and touch no element, so they can be
// checked on their own; the DOM side only applies what they decide.

var GAMES_SELECTED = [];
var MARKETS = [];
var MOBILE_USERS = [];

var JODI_CHART_BUTTON = '#charts_container_div button[data-chart="jodi"]';
var SEARCH_CHART_BUTTON = '#charts_container_div button[data-chart="search"]';

// ---- time rules ----

// A draw time "HH:mm:ss" as today's local date at that hour and minute; the
// seconds are dropped.
function draw_time_today(text, now) {
    var parts = String(text).split(":");
    var at = new Date(now.getTime());
    at.setHours(parseInt(parts[0], 10) || 0, parseInt(parts[1], 10) || 0, 0, 0);
    return at;
}

// "closed", "current" or "upcoming" for a draw at the moment now. A draw runs
// from its start up to its end; at the end it is closed.
function classify_draw(round_start, round_end, now) {
    if (now >= draw_time_today(round_end, now)) return "closed";
    if (now >= draw_time_today(round_start, now)) return "current";
    return "upcoming";
}

// Remaining time to a draw's end as the list writes it into the countdown:
// whole minutes, not padded, and two-digit seconds ("14:05", "0:59").
function remaining_countdown_text(round_end, now) {
    var left = Math.max(0, draw_time_today(round_end, now) - now);
    var minutes = Math.floor(left / 60000);
    var seconds = Math.floor((left % 60000) / 1000);
    return minutes + ":" + (seconds < 10 ? "0" : "") + seconds;
}

// "HH:mm:ss" as "hh:mm A" (02:30 PM).
function draw_time_label(text) {
    return moment(String(text), "HH:mm:ss").format("hh:mm A");
}

// What advancing the list does with the current entry C and the entry X after
// it (null when C is the last): "close_last", "advance" or "none". C holds
// (at 00:00 once ended) until X opens. X takes over once it has opened, also
// when its whole window has passed meanwhile (a machine that slept): the list
// then goes on from X.
function advance_decision(current, next, now) {
    if (!next) return now >= draw_time_today(current.round_end, now) ? "close_last" : "none";
    return now >= draw_time_today(next.round_start, now) ? "advance" : "none";
}

// The index of the entry current at the moment now, from the index of the
// entry current so far (draws: the list's times in order); -1 once the last
// draw has ended. Several draws may have passed since the last look.
function current_draw_index(draws, index, now) {
    for (;;) {
        var decision = advance_decision(draws[index], index + 1 < draws.length ? draws[index + 1] : null, now);
        if (decision === "none") return index;
        if (decision === "close_last") return -1;
        index += 1;
    }
}

// ---- draw list ----

function draw_entry_times($entry) {
    return { round_start: String($entry.attr("data-round_start")), round_end: String($entry.attr("data-round_end")) };
}

function make_draw_entry(draw, kind) {
    var $entry = $('<div class="game_time_select_element"></div>')
        .attr("data-game_id", draw.game_id)
        .attr("data-round_start", draw.round_start)
        .attr("data-round_end", draw.round_end);
    var $box = $('<input type="checkbox" class="draw_box">');
    var $wrap = $('<label class="draw_box_wrap"></label>').append($box, '<span class="draw_tick"></span>');
    var $label = $('<span class="time_label"></span>').text(draw_time_label(draw.round_end));
    $entry.append($wrap, $label);
    paint_draw_entry($entry, kind);
    return $entry;
}

// Draws an entry as closed, current or upcoming.
function paint_draw_entry($entry, kind) {
    var $box = $entry.find("input.draw_box");
    var $label = $entry.find(".time_label");
    $box.removeClass("checked:bg-green-600 checked:bg-red-600");
    $label.removeClass("text-green-600 text-red-600 text-gray-600");
    $entry.toggleClass("current_game", kind === "current");
    if (kind === "closed") {
        $box.prop({ checked: false, disabled: true }).addClass("checked:bg-red-600");
        $label.addClass("text-red-600");
    } else if (kind === "current") {
        $box.prop({ checked: true, disabled: false }).addClass("checked:bg-green-600");
        $label.addClass("text-green-600");
    } else {
        $box.prop({ checked: false, disabled: false }).addClass("checked:bg-green-600");
        $label.addClass("text-gray-600");
    }
}

function set_countdown_text(text) {
    $(".current_time").text(text);
}

// Rebuilds the draw list from a reply's draws (the select-all row stays).
function build_draw_list(draws, now) {
    var $list = $(".bazar_time_select_list");
    $list.children(".game_time_select_element").remove();
    (draws || []).forEach(function (draw, index) {
        if (index === 0) {
            if (draw.m_type === "b" && draw.o_type === "o") {
                localStorage.setItem("b_type_jodi_hide_time", draw.round_end);
                hide_jodi_dynamically();
            } else {
                localStorage.removeItem("b_type_jodi_hide_time");
            }
        }
        var kind = classify_draw(draw.round_start, draw.round_end, now);
        $list.append(make_draw_entry(draw, kind));
        if (kind === "current") set_countdown_text(remaining_countdown_text(draw.round_end, now));
    });
    watch_draw_list_shown($list[0]);
    schroolToCurrent();
}

function is_current_game() {
    return $(".bazar_time_select_list .game_time_select_element.current_game").length > 0;
}

// The checked draws in list order: "count" (default), "ids" or "time".
function get_selected_games(type) {
    var $checked = $(".bazar_time_select_list .game_time_select_element input.draw_box:checked")
        .closest(".game_time_select_element");
    if (type === "ids") return $checked.map(function () { return parseInt($(this).attr("data-game_id"), 10); }).get();
    if (type === "time") return $checked.map(function () { return $.trim($(this).find(".time_label").text()); }).get();
    return $checked.length;
}

// Keeps the list in step with the clock; see current_draw_index.
function update_game_time_list(now) {
    now = now || new Date();
    var $entries = $(".bazar_time_select_list .game_time_select_element");
    var from = $entries.index($entries.filter(".current_game").first());
    if (from < 0) return;
    var times = $entries.map(function () { return draw_entry_times($(this)); }).get();
    var to = current_draw_index(times, from, now);
    if (to === from) return;
    $entries.slice(from, to < 0 ? $entries.length : to).each(function () { paint_draw_entry($(this), "closed"); });
    if (to >= 0) {
        paint_draw_entry($entries.eq(to), "current");
        set_countdown_text(remaining_countdown_text(times[to].round_end, now));
        schroolToCurrent();
    }
    update_play_blance();
}

// JODI is offered on a market chosen in the modal, not on the default one,
// and goes once the first draw of a "b"/"o" market has ended. The strip is
// rebuilt when its order is saved, so the answer is kept for every build.
var jodi_chart_shown = false;

function show_jodi_chart(shown) {
    jodi_chart_shown = shown;
    $(JODI_CHART_BUTTON).toggle(shown);
    show_strip_cues();
}

// Once the first draw of a "b"/"o" market has ended, the jodi chart goes and
// the search chart opens; at most once per list build.
function hide_jodi_dynamically(now) {
    var hide_after = localStorage.getItem("b_type_jodi_hide_time");
    if (!hide_after) return;
    now = now || new Date();
    if (!(now > draw_time_today(hide_after, now))) return;
    show_jodi_chart(false);
    $(SEARCH_CHART_BUTTON).trigger("click");
    localStorage.removeItem("b_type_jodi_hide_time");
}

// Brings the current draw to the top of the list (as near as the list
// scrolls). A hidden list has no positions to scroll to; see
// watch_draw_list_shown.
function schroolToCurrent() {
    var $list = $(".bazar_time_select_list");
    var $current = $list.find(".game_time_select_element.current_game").first();
    if ($current.length === 0 || $list.is(":hidden")) return;
    $list.stop(true).animate({ scrollTop: $current.position().top + $list.scrollTop() }, 500);
}

// A list hidden (under the start-up cover, behind the information view,
// folded away with the full chart) loses its scroll position: each time it
// shows again it scrolls to the current draw.
var draw_list_watch = null;

function watch_draw_list_shown(list) {
    if (draw_list_watch) return;
    var shown = false;
    draw_list_watch = new ResizeObserver(function () {
        var shown_now = list.getClientRects().length > 0;
        if (shown_now && !shown) schroolToCurrent();
        shown = shown_now;
    });
    draw_list_watch.observe(list);
}

function enabled_draw_boxes() {
    return $(".bazar_time_select_list .game_time_select_element input.draw_box:not(:disabled)");
}

function check_current_draw() {
    $(".bazar_time_select_list .game_time_select_element.current_game input.draw_box").prop("checked", true);
}

function select_count_limit() {
    var value = $("#select_number").val();
    return value === "all" ? Infinity : parseInt(value, 10);
}

function check_first_enabled(limit) {
    enabled_draw_boxes().each(function (index) {
        if (index >= limit) return false;
        $(this).prop("checked", true);
    });
}

// Select-all row pressed; was_checked is the row box's state before the press.
function run_select_all(was_checked) {
    var $all = $(".select_all_option input.select_all_box");
    if (!was_checked) {
        $all.prop("checked", true);
        check_first_enabled(select_count_limit());
    } else {
        $all.prop("checked", false);
        enabled_draw_boxes().prop("checked", false);
    }
    check_current_draw();
    update_play_blance();
}

function on_select_count_change() {
    enabled_draw_boxes().prop("checked", false);
    $(".select_all_option input.select_all_box").prop("checked", true);
    check_first_enabled(select_count_limit());
    check_current_draw();
    update_play_blance();
}

function bind_draw_selection() {
    var $list = $(".bazar_time_select_list");
    $list.off(".draws");
    $list.on("click.draws", "label, .time_label", function (event) {
        // A press on a box's own label is followed by a click of the box
        // itself; count the press once.
        if (event.target === this && this.tagName === "LABEL") return;
        playSound("game_select_unselect");
        update_play_blance();
    });
    $list.on("click.draws", ".select_all_option", function (event) {
        if ($(event.target).is("#select_number, #select_number *")) {
            run_select_all($(".select_all_option input.select_all_box").prop("checked"));
            return;
        }
        var box = $(this).find("input.select_all_box")[0];
        // The box has already flipped itself when the press was on it.
        var was_checked = event.target === box ? !box.checked : box.checked;
        if (event.target === box || $(event.target).closest("label").length === 0) run_select_all(was_checked);
    });
    $list.on("change.draws", "#select_number", on_select_count_change);
}

// ---- results row ----

// The parts of a result's top line: [{text, colour}], and its size class.
// size: the class of the line in the results row ("result_half" for an
// undeclared or half-declared draw, "result_full" for a whole result).
function result_line_parts(result) {
    if (!result) return { size: "result_half", parts: [{ text: "___/__", colour: "text-red-600" }] };
    if (String(result.jodi) === "-1") {
        return { size: "result_half", parts: [{ text: result.triple + "/" + result.single, colour: "text-red-600" }] };
    }
    return {
        size: "result_full",
        parts: [
            { text: String(result.triple), colour: "text-red-600" },
            { text: "/", colour: "text-black" },
            { text: String(result.jodi), colour: "text-yellow-500" },
            { text: "/", colour: "text-black" },
            { text: String(result.triple2), colour: "text-blue-600" },
        ],
    };
}

function make_result_line(result, size) {
    var line = result_line_parts(result);
    var $top = $('<div class="font-bold"></div>').addClass(size || line.size);
    line.parts.forEach(function (part) {
        $top.append($("<span></span>").addClass(part.colour).text(part.text));
    });
    return $top;
}

function make_result_box(result, time) {
    return $('<div class="result_box"></div>').append(
        make_result_line(result),
        $('<div class="result_time font-bold"></div>').text(time));
}

function make_empty_result_box() {
    return $('<div class="result_box"></div>').append('<div class="font-bold">&nbsp;</div>', '<div class="result_time">&nbsp;</div>');
}

// A result is named by its draw's round end, as the draw list and the
// tickets name draws; a draw of an earlier day says which day it was.
function result_time_label(element, now) {
    var time = draw_time_label(element.round_end);
    if (!element.round_date) return time;
    var day = moment(String(element.round_date), "YYYY-MM-DD");
    var today = moment(now).startOf("day");
    if (day.isSame(today, "day")) return time;
    if (day.isSame(today.clone().subtract(1, "day"), "day")) return "Yesterday " + time;
    return day.format("DD MMM") + " " + time;
}

// elements: getLast4Result; on_first_result: announces element 0.
function build_results_row(elements, on_first_result) {
    var $row = $(".results_and_time_div");
    $row.children().not(".current_time_container").remove();
    var now = new Date();
    (elements || []).forEach(function (element, index) {
        var time = result_time_label(element, now);
        if (element.result && index === 0 && on_first_result) on_first_result(element.result, time);
        $row.append(make_result_box(element.result || null, time));
    });
    for (var count = (elements || []).length; count < 5; count++) $row.append(make_empty_result_box());
}

// ---- markets ----

function make_market_active($active, $inactive) {
    $active.removeClass("bg-red-gradient").addClass("bg-green-gradient");
    $inactive.removeClass("bg-green-gradient").addClass("bg-red-gradient");
}

function load_default_bazar() {
    return api_get("/api/counters/getDefautMarket", {}, function (reply) {
        var data = reply.data || {};
        var market = (data.default_market || [])[0] || {};
        localStorage.setItem("current_market", market.id);
        CURRENT_BET_LOCK = market.bet_lock_time;
        $("#vantoria_bazar").text(market.name);
        build_draw_list(data.default_game_list, new Date());
        build_results_row(data.getLast4Result);
        update_play_blance();
    });
}

function load_game_list(market_id) {
    return api_get("/api/counters/getGameList/" + market_id, {}, function (reply) {
        var data = reply.data || {};
        build_draw_list(data.getGameList, new Date());
        build_results_row(data.getLast4Result);
        update_play_blance();
    });
}

function load_markets() {
    return api_get("/api/counters/getMarkets",
        { id: localStorage.getItem("user_id"), username: localStorage.getItem("user_username") },
        function (reply) {
            var $buttons = $(".bazar_buttons_list").empty();
            ((reply.data || {}).getMarkets || []).forEach(function (market) {
                $('<button type="button" class="button-bazar"></button>')
                    .text(market.market_name)
                    .attr("data-market_id", market.market_id)
                    .attr("data-bet_lock_time", market.bet_lock_time)
                    .appendTo($buttons);
            });
        });
}

function get_all_markets() {
    return new Promise(function (resolve, reject) {
        api_get("/api/counters/getMarketsAll",
            { id: localStorage.getItem("user_id"), username: localStorage.getItem("user_username") },
            function (reply) {
                // Loaded again, the list is replaced, never added to.
                MARKETS.length = 0;
                ((reply.data || {}).getMarkets || []).forEach(function (market) {
                    MARKETS.push({ market_id: market.market_id, name: market.market_name, is_fixed: market.is_fixed });
                });
                resolve(MARKETS);
            }, reject);
    });
}

function get_mobiles_users() {
    return new Promise(function (resolve, reject) {
        api_get("/api/counters/get_mobiles_users", { username: localStorage.getItem("user_username") },
            function (reply) {
                MOBILE_USERS = (reply.data || {}).mobile_users;
                resolve(MOBILE_USERS);
            }, reject);
    });
}

function show_bazar_modal() {
    $("#bazar_modal").removeClass("hidden").addClass("flex");
}

function hide_bazar_modal() {
    $("#bazar_modal").removeClass("flex").addClass("hidden");
}

function on_default_market_press() {
    var $default = $("#vantoria_bazar");
    if ($default.hasClass("bg-green-gradient")) return;
    var $all = $("#all_bazar").text("All Bazar");
    make_market_active($default, $all);
    load_default_bazar();
    show_jodi_chart(false);
}

function on_market_choice() {
    var $button = $(this);
    var $all = $("#all_bazar");
    if ($button.text() !== $all.text()) {
        var market_id = $button.attr("data-market_id");
        $all.text($button.text());
        localStorage.setItem("current_market", market_id);
        CURRENT_BET_LOCK = parseInt($button.attr("data-bet_lock_time"), 10);
        load_game_list(market_id);
    }
    if (!$all.hasClass("bg-green-gradient")) {
        make_market_active($all, $("#vantoria_bazar"));
        show_jodi_chart(true);
    }
    hide_bazar_modal();
    playSound("game_select_unselect");
}

function bind_market_switch() {
    $("#vantoria_bazar").off("click").on("click", on_default_market_press);
    $("#all_bazar").off("click").on("click", function () {
        show_bazar_modal();
        load_markets();
    });
    $(".bazar_modal_hide").off("click").on("click", hide_bazar_modal);
    $(".bazar_buttons_list").off("click").on("click", ".button-bazar", on_market_choice);
}

// ---- balance, claims total, message box, latest results ----

function sync_balance() {
    return api_post("/api/counters/get_balance", { user_id: localStorage.getItem("user_id") }, function (reply) {
        if (!reply.success) return;
        var balance = String((reply.data || {}).balance);
        $("#user_balance_display").text(balance);
        $("#total_points").text(balance);
    });
}

function sync_total_claim() {
    return api_post("/api/counters/get_total_claim", { user_id: localStorage.getItem("user_id") }, function (reply) {
        if (!reply.success) return;
        $("#total_claim").text(String((reply.data || {}).total_claim));
    });
}

// The moving line's speed, in multiples of its font size per second (about
// ten characters a second).
var MESSAGE_SPEED_EM_PER_S = 6;

// The line travels its own width (one frame of lead-in and the text), so its
// duration follows every change of its size: a new message, a resized window,
// the game view shown again.
function pace_message_box() {
    var box = document.getElementById("message_box");
    new ResizeObserver(function () {
        var travel_px = box.getBoundingClientRect().width;
        if (travel_px === 0) return;
        var font_px = parseFloat(getComputedStyle(box).fontSize);
        box.style.animationDuration = (travel_px / (font_px * MESSAGE_SPEED_EM_PER_S)).toFixed(2) + "s";
    }).observe(box);
}

function set_message_box(message) {
    $("#message_box").text(String(message));
}

function sync_message_box() {
    return api_get("/api/counters/get_message_box", {}, function (reply) {
        var first = (((reply || {}).data || {}).message_box || [])[0];
        if (first && first.message !== undefined && first.message !== null) set_message_box(first.message);
    });
}

function sync_last4_result() {
    return api_post("/api/counters/getLast4Result", { market_id: localStorage.getItem("current_market") },
        function (reply) {
            if (!reply.success) return;
            build_results_row((reply.data || {}).getLast4Result, function (result, time) {
                announce_result(result, time, active_market_name());
            });
        });
}

// Announces a declared result: sound, speech and a dialog naming the
// market when it is known. Resolves when the dialog closes.
function show_result(result, time, market_name) {
    playSound("new_result_sound");
    speakText("Result Published For " + (market_name ? market_name + " " : "") + "Game Round " + time);
    var $body = $('<div class="inline-block border-2 border-black rounded px-6 py-2"></div>').append(
        make_result_line(result, "text-3xl"),
        $('<div class="text-sm font-bold"></div>').text(time));
    var $content = $('<div></div>');
    if (market_name) $content.append($('<div class="result_market text-xl font-bold mb-2"></div>').text(market_name));
    return Swal.fire({
        title: "Result Published",
        html: $content.append($body)[0],
        width: 600,
        padding: "3em",
        color: "#716add",
        background: "#ecfaec",
        backdrop: "rgba(0,0,123,0.4)",
    });
}

// Results wait their turn: one is announced when the dialog in front of it
// (a notice, an earlier result) has been closed, so that none replaces what
// the counter has not read yet.
var ANNOUNCEMENT_WAIT_MS = 250;
var waiting_results = [];
var announcement_showing = false;

function announce_result(result, time, market_name) {
    waiting_results.push({ result: result, time: time, market_name: market_name });
    announce_next_result();
}

function announce_next_result() {
    if (announcement_showing || waiting_results.length === 0) return;
    announcement_showing = true;
    if (Swal.isVisible()) {
        setTimeout(function () { announcement_showing = false; announce_next_result(); }, ANNOUNCEMENT_WAIT_MS);
        return;
    }
    var next = waiting_results.shift();
    show_result(next.result, next.time, next.market_name).then(function () {
        announcement_showing = false;
        announce_next_result();
    });
}

// ---- live channel ----

var LIVE_NAMESPACE = "/tweb_socket";
var live_socket = null;

// The dot in the account box: green while the live channel is up, red while
// it is down (results and messages may then be late), grey until the first
// connection.
function show_live_state(state) {
    var $dot = $(".live_state");
    $dot.removeClass("live_up live_down").addClass(state === "up" ? "live_up" : state === "down" ? "live_down" : "");
    $dot.attr("title", state === "up" ? "Live results connected"
        : state === "down" ? "Live results offline, reconnecting: results may be late" : "Connecting to live results");
}

function open_live_channel() {
    live_socket = io(API_BASE_URL + LIVE_NAMESPACE, {
        transports: ["websocket", "polling"],
        reconnection: true,
        reconnectionAttempts: Infinity,
        reconnectionDelayMax: 5000,
    });
    // Sent once; the client holds it until the first connection.
    live_socket.emit("registerUser", localStorage.getItem("user_name"));
    live_socket.on("connect", function () { show_live_state("up"); });
    live_socket.on("disconnect", function () { show_live_state("down"); });
    live_socket.on("connect_error", function () { show_live_state("down"); });
    live_socket.on("brodcast_counter", function (event) {
        var message = event && event.message;
        if (message === undefined || message === null) return;
        speakText(String(message));
        set_message_box(message);
    });
    live_socket.on("old_result", function (event) {
        if (!event || !event.result) return;
        announce_result(event.result, String(event.time), event.market_name ? String(event.market_name) : "");
    });
    return live_socket;
}
