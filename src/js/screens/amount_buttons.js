// The amount buttons above the charts: the amount a click on a chart stakes
// (in paise; Delete is -1), and the custom amount's modal.

import { close_modal, open_modal } from "./modals.js";
import { signal } from "../signal.js";
import { play_sound } from "../sound.js";
import { to_paise } from "../rules/amounts.js";

// The Delete amount: a click removes what it would stake.
const DELETE_AMOUNT = -1;

let selected_amount = 0;

export const amount_changed = signal();

export function selected_bet_amount() {
    return selected_amount;
}

function select_amount(amount, $highlight, active_class) {
    selected_amount = amount;
    $(".bet_amount").removeClass("button-coin-active button-coin-c-active");
    $highlight.addClass(active_class);
    amount_changed.emit(amount);
}

function on_amount_button() {
    const $button = $(this);
    const role = $button.attr("data-sp");
    if (role === "custom_amount") {
        open_modal("#custom_bet_modal");
        $("#custom_amount").trigger("focus");
    } else if (role === "delete_amount") {
        select_amount(DELETE_AMOUNT, $button, "button-coin-active");
    } else {
        select_amount(to_paise($button.text()), $button, "button-coin-active");
    }
    play_sound("bid_value_change");
}

function on_set_custom_amount() {
    const typed = String($("#custom_amount").val());
    $(".custom_bet_button").text(typed);
    close_modal("#custom_bet_modal");
    select_amount(typed === "" ? 0 : to_paise(typed), $(".custom_bet_button"), "button-coin-c-active");
}

export function bind_amount_buttons() {
    $(".bet_amount").off("click").on("click", on_amount_button);
    $("#set_custom_amount").off("click").on("click", on_set_custom_amount);
}
