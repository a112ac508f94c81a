// The markets: the default market's button, the market modal, and the
// market shown (its id, name and bet lock), whose draws and latest results
// fill the game screen.

import { build_draw_list } from "./draw_list.js";
import { build_results_row } from "./results_row.js";
import { offer_jodi } from "./jodi_offer.js";
import { get } from "../api.js";
import { account_fields } from "../account.js";
import { play_sound } from "../sound.js";

const CURRENT_MARKET_KEY = "current_market";
// Minutes before a draw's end from which the countdown turns red.
const DEFAULT_BET_LOCK_MINUTES = 10000;

const market = { id: localStorage.getItem(CURRENT_MARKET_KEY), bet_lock: DEFAULT_BET_LOCK_MINUTES };

// The market shown: {id, name, bet_lock}; the name is read off its button.
export function shown_market() {
    return {
        id: market.id,
        name: String($(".bazar_select.bg-green-gradient").first().text()).trim(),
        bet_lock: market.bet_lock,
    };
}

function show_market(id, bet_lock) {
    market.id = id;
    market.bet_lock = bet_lock;
    localStorage.setItem(CURRENT_MARKET_KEY, id);
}

function make_market_active($active, $inactive) {
    $active.removeClass("bg-red-gradient").addClass("bg-green-gradient");
    $inactive.removeClass("bg-green-gradient").addClass("bg-red-gradient");
}

export function load_default_market() {
    return get("/api/counters/getDefautMarket").then(
        (reply) => {
            const data = reply.data || {};
            const first = (data.default_market || [])[0] || {};
            show_market(first.id, first.bet_lock_time);
            $("#vantoria_bazar").text(first.name);
            build_draw_list(data.default_game_list, new Date());
            build_results_row(data.getLast4Result);
        },
        () => {},
    );
}

function load_game_list(market_id) {
    return get("/api/counters/getGameList/" + market_id).then(
        (reply) => {
            const data = reply.data || {};
            build_draw_list(data.getGameList, new Date());
            build_results_row(data.getLast4Result);
        },
        () => {},
    );
}

export function load_market_buttons() {
    const account = account_fields();
    return get("/api/counters/getMarkets", { id: account.user_id, username: account.username }).then(
        (reply) => {
            const $buttons = $(".bazar_buttons_list").empty();
            ((reply.data || {}).getMarkets || []).forEach((entry) => {
                $('<button type="button" class="button-bazar"></button>')
                    .text(entry.market_name)
                    .attr("data-market_id", entry.market_id)
                    .attr("data-bet_lock_time", entry.bet_lock_time)
                    .appendTo($buttons);
            });
        },
        () => {},
    );
}

function show_market_modal() {
    $("#bazar_modal").removeClass("hidden").addClass("flex");
}

function hide_market_modal() {
    $("#bazar_modal").removeClass("flex").addClass("hidden");
}

function on_default_market_press() {
    const $default = $("#vantoria_bazar");
    if ($default.hasClass("bg-green-gradient")) return;
    const $all = $("#all_bazar").text("All Bazar");
    make_market_active($default, $all);
    load_default_market();
    offer_jodi(false);
}

function on_market_choice() {
    const $button = $(this);
    const $all = $("#all_bazar");
    if ($button.text() !== $all.text()) {
        const market_id = $button.attr("data-market_id");
        $all.text($button.text());
        show_market(market_id, parseInt($button.attr("data-bet_lock_time"), 10));
        load_game_list(market_id);
    }
    if (!$all.hasClass("bg-green-gradient")) {
        make_market_active($all, $("#vantoria_bazar"));
        offer_jodi(true);
    }
    hide_market_modal();
    play_sound("game_select_unselect");
}

export function bind_market_switch() {
    $("#vantoria_bazar").off("click").on("click", on_default_market_press);
    $("#all_bazar")
        .off("click")
        .on("click", () => {
            show_market_modal();
            load_market_buttons();
        });
    $(".bazar_modal_hide").off("click").on("click", hide_market_modal);
    $(".bazar_buttons_list").off("click").on("click", ".button-bazar", on_market_choice);
}
