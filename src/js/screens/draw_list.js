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
    const $box = $('<input type="checkbox" class="draw_box">');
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

function same_draws($entries, draws) {
    return (
        $entries.length === draws.length &&
        draws.every(
            (draw, index) =>
                $entries.eq(index).attr("data-game_id") === String(draw.game_id) &&
                $entries.eq(index).attr("data-round_end") === String(draw.round_end),
        )
    );
}

let shown_current = null;

function show_draw_list() {
    const $list = $(LIST);
    const draws = listed_draws();
    let $entries = $list.children(".game_time_select_element");
    if (!same_draws($entries, draws)) {
        $entries.remove();
        draws.forEach((draw) => $list.append(make_draw_entry(draw)));
        $entries = $list.children(".game_time_select_element");
        shown_current = null;
    }
    draws.forEach((draw, index) => paint_draw_entry($entries.eq(index), draw));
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
    // A box shows the choice only: the press asks for a change, and the
    // list is drawn again from what was chosen (a closed draw stays out).
    $list.on("change.draws", ".game_time_select_element input.draw_box", function () {
        choose_draw($(this).closest(".game_time_select_element").attr("data-game_id"), this.checked);
        show_draw_list();
    });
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
