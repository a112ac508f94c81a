// The draw list in the left column: the draws of the market in force drawn
// as closed, current or upcoming with their boxes checked as chosen, and the
// counter's presses turned into choices. What it shows is held by
// market_draws.js; a box never keeps a state of its own.

import {
    choose_draw,
    choose_first_draws,
    listed_draws,
    market_draws_changed,
    press_select_all,
    select_all_on,
} from "./market_draws.js";
import { play_sound } from "../sound.js";

const LIST = ".bazar_time_select_list";

function make_draw_entry(draw) {
    const $entry = $('<div class="game_time_select_element"></div>')
        .attr("data-game_id", draw.game_id)
        .attr("data-round_start", draw.round_start)
        .attr("data-round_end", draw.round_end);
    // A box shows the choice only: the press asks for a change, and the
    // list is drawn again from what was chosen (a closed draw stays out).
    const $box = $('<input type="checkbox" class="draw_box">').on("change", function () {
        choose_draw(draw.game_id, this.checked);
        show_draw_list();
    });
    const $wrap = $('<label class="draw_box_wrap"></label>').append($box, '<span class="draw_tick"></span>');
    const $label = $('<span class="time_label"></span>').text(draw.label);
    return $entry.append($wrap, $label);
}

// Draws an entry as its draw stands.
function paint_draw_entry($entry, draw) {
    const $box = $entry.find("input.draw_box");
    const $label = $entry.find(".time_label");
    const closed = draw.kind === "closed";
    $entry.toggleClass("current_game", draw.kind === "current");
    $box.prop({ checked: draw.chosen, disabled: closed })
        .toggleClass("checked:bg-red-600", closed)
        .toggleClass("checked:bg-green-600", !closed);
    $label
        .toggleClass("text-red-600", closed)
        .toggleClass("text-green-600", draw.kind === "current")
        .toggleClass("text-gray-600", draw.kind === "upcoming");
}

// The draws the entries were made for (each its id and end), and their
// entries; a new list of draws makes them again.
let drawn_draws = "";
let $draw_entries = $();
let shown_current = null;

const draws_key = (draws) => draws.map((draw) => draw.game_id + "@" + draw.round_end).join(",");

function show_draw_list() {
    const $list = $(LIST);
    const draws = listed_draws();
    if (draws_key(draws) !== drawn_draws) {
        $draw_entries.remove();
        $draw_entries = $(draws.map((draw) => make_draw_entry(draw)[0]));
        $list.append($draw_entries);
        drawn_draws = draws_key(draws);
        shown_current = null;
    }
    draws.forEach((draw, index) => paint_draw_entry($draw_entries.eq(index), draw));
    $list.find(".select_all_option input.select_all_box").prop("checked", select_all_on());
    const current = draws.find((draw) => draw.kind === "current");
    const current_id = current ? current.game_id : null;
    if (current_id !== shown_current) {
        shown_current = current_id;
        scroll_to_current();
    }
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
function watch_list_shown(list) {
    let shown = false;
    new ResizeObserver(() => {
        const shown_now = list.getClientRects().length > 0;
        if (shown_now && !shown) scroll_to_current();
        shown = shown_now;
    }).observe(list);
}

function select_count_limit() {
    const value = $("#select_number").val();
    return value === "all" ? Infinity : parseInt(value, 10);
}

export function bind_draw_list() {
    const $list = $(LIST);
    market_draws_changed.listen(show_draw_list);
    watch_list_shown($list[0]);
    $list.off(".draws");
    $list.on("click.draws", ".game_time_select_element label, .game_time_select_element .time_label", function (event) {
        // A press on a box's own label is followed by a click of the box
        // itself; count the press once.
        if (event.target === this && this.tagName === "LABEL") return;
        play_sound("game_select_unselect");
    });
    $list.on("click.draws", ".select_all_option", function (event) {
        // A press on the row's label is followed by a click of its box.
        if ($(event.target).closest("label").length && event.target.tagName !== "INPUT") return;
        press_select_all(select_count_limit());
        show_draw_list();
    });
    $list.on("change.draws", "#select_number", () => choose_first_draws(select_count_limit()));
}
