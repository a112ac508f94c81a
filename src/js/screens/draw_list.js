// The draw list: the draws of the market shown, closed, current or
// upcoming, kept in step with the clock; which of them are selected; and the
// countdown's start for the current one.

import { set_jodi_cutoff, check_jodi_cutoff } from "./jodi_offer.js";
import { play_sound } from "../sound.js";
import { signal } from "../signal.js";
import { classify_draw, current_draw_index, draw_time_label, remaining_countdown_text } from "../rules/draw_rules.js";

const LIST = ".bazar_time_select_list";
const ENTRIES = ".bazar_time_select_list .game_time_select_element";

// Which draws are selected may have changed.
export const draw_selection_changed = signal();

function draw_entry_times($entry) {
    return { round_start: String($entry.attr("data-round_start")), round_end: String($entry.attr("data-round_end")) };
}

function make_draw_entry(draw, kind) {
    const $entry = $('<div class="game_time_select_element"></div>')
        .attr("data-game_id", draw.game_id)
        .attr("data-round_start", draw.round_start)
        .attr("data-round_end", draw.round_end);
    const $box = $('<input type="checkbox" class="draw_box">');
    const $wrap = $('<label class="draw_box_wrap"></label>').append($box, '<span class="draw_tick"></span>');
    const $label = $('<span class="time_label"></span>').text(draw_time_label(draw.round_end));
    $entry.append($wrap, $label);
    paint_draw_entry($entry, kind);
    return $entry;
}

// Draws an entry as closed, current or upcoming.
function paint_draw_entry($entry, kind) {
    const $box = $entry.find("input.draw_box");
    const $label = $entry.find(".time_label");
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

// Rebuilds the list from a reply's draws (the select-all row stays).
export function build_draw_list(draws, now) {
    const $list = $(LIST);
    $list.children(".game_time_select_element").remove();
    (draws || []).forEach((draw, index) => {
        if (index === 0) {
            set_jodi_cutoff(draw.m_type === "b" && draw.o_type === "o" ? draw.round_end : null);
            check_jodi_cutoff();
        }
        const kind = classify_draw(draw.round_start, draw.round_end, now);
        $list.append(make_draw_entry(draw, kind));
        if (kind === "current") set_countdown_text(remaining_countdown_text(draw.round_end, now));
    });
    watch_list_shown($list[0]);
    scroll_to_current();
    draw_selection_changed.emit();
}

export function has_current_draw() {
    return $(ENTRIES + ".current_game").length > 0;
}

// The current draw's id and end, or null.
export function current_draw() {
    const $current = $(ENTRIES + ".current_game").first();
    return $current.length
        ? { game_id: $current.attr("data-game_id"), round_end: $current.attr("data-round_end") }
        : null;
}

function checked_entries() {
    return $(ENTRIES + " input.draw_box:checked").closest(".game_time_select_element");
}

export function selected_draw_count() {
    return checked_entries().length;
}

// The selected draws in list order: {game_id, label, round_end}.
export function selected_draws() {
    return checked_entries()
        .map(function () {
            return {
                game_id: parseInt($(this).attr("data-game_id"), 10),
                label: String($(this).find(".time_label").text()).trim(),
                round_end: String($(this).attr("data-round_end")),
            };
        })
        .get();
}

// Keeps the list in step with the clock; see current_draw_index.
export function follow_clock(now = new Date()) {
    const $entries = $(ENTRIES);
    const from = $entries.index($entries.filter(".current_game").first());
    if (from < 0) return;
    const times = $entries
        .map(function () {
            return draw_entry_times($(this));
        })
        .get();
    const to = current_draw_index(times, from, now);
    if (to === from) return;
    $entries.slice(from, to < 0 ? $entries.length : to).each(function () {
        paint_draw_entry($(this), "closed");
    });
    if (to >= 0) {
        paint_draw_entry($entries.eq(to), "current");
        set_countdown_text(remaining_countdown_text(times[to].round_end, now));
        scroll_to_current();
    }
    draw_selection_changed.emit();
}

// Brings the current draw to the top of the list (as near as the list
// scrolls). A hidden list has no positions to scroll to; see
// watch_list_shown.
function scroll_to_current() {
    const $list = $(LIST);
    const $current = $list.find(".game_time_select_element.current_game").first();
    if ($current.length === 0 || $list.is(":hidden")) return;
    $list.stop(true).animate({ scrollTop: $current.position().top + $list.scrollTop() }, 500);
}

// A list hidden (under the start-up cover, behind the information view,
// folded away with the full chart) loses its scroll position: each time it
// shows again it scrolls to the current draw.
let list_watch = null;

function watch_list_shown(list) {
    if (list_watch) return;
    let shown = false;
    list_watch = new ResizeObserver(() => {
        const shown_now = list.getClientRects().length > 0;
        if (shown_now && !shown) scroll_to_current();
        shown = shown_now;
    });
    list_watch.observe(list);
}

// ---- selection ----

function enabled_draw_boxes() {
    return $(ENTRIES + " input.draw_box:not(:disabled)");
}

function check_current_draw() {
    $(ENTRIES + ".current_game input.draw_box").prop("checked", true);
}

function select_count_limit() {
    const value = $("#select_number").val();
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
    const $all = $(".select_all_option input.select_all_box");
    if (!was_checked) {
        $all.prop("checked", true);
        check_first_enabled(select_count_limit());
    } else {
        $all.prop("checked", false);
        enabled_draw_boxes().prop("checked", false);
    }
    check_current_draw();
    draw_selection_changed.emit();
}

function on_select_count_change() {
    enabled_draw_boxes().prop("checked", false);
    $(".select_all_option input.select_all_box").prop("checked", true);
    check_first_enabled(select_count_limit());
    check_current_draw();
    draw_selection_changed.emit();
}

export function bind_draw_selection() {
    const $list = $(LIST);
    $list.off(".draws");
    $list.on("click.draws", "label, .time_label", function (event) {
        // A press on a box's own label is followed by a click of the box
        // itself; count the press once.
        if (event.target === this && this.tagName === "LABEL") return;
        play_sound("game_select_unselect");
        draw_selection_changed.emit();
    });
    $list.on("click.draws", ".select_all_option", function (event) {
        if ($(event.target).is("#select_number, #select_number *")) {
            run_select_all($(".select_all_option input.select_all_box").prop("checked"));
            return;
        }
        const box = $(this).find("input.select_all_box")[0];
        // The box has already flipped itself when the press was on it.
        const was_checked = event.target === box ? !box.checked : box.checked;
        if (event.target === box || $(event.target).closest("label").length === 0) run_select_all(was_checked);
    });
    $list.on("change.draws", "#select_number", on_select_count_change);
}
