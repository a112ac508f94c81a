// Choosing the market: the default market's button, the market modal, and
// the load of a chosen market's draws. A market comes into force only with
// its draws (market_draws.js holds both); until they arrive the one before
// stays in force, an answer for a market chosen earlier is dropped, and a
// failed load says so and leaves the choice to be made again.

import { market_in_force, put_market_in_force } from "./market_draws.js";
import { build_results_row, decided_draw_ids } from "./results_row.js";
import { check_jodi_cutoff, offer_jodi, set_jodi_cutoff } from "./jodi_offer.js";
import { get } from "../api.js";
import { account_fields } from "../account.js";
import { show_notice, show_toast } from "../notices.js";
import { play_sound } from "../sound.js";
import { now } from "../clock.js";

const CURRENT_MARKET_KEY = "current_market";
const ALL_BAZAR_TEXT = "All Bazar";
// The default market's button until the market's name arrives.
const DEFAULT_MARKET_LABEL = "Vantoria";

const choice = {
    default_name: DEFAULT_MARKET_LABEL,
    // Whether the market in force is the default one.
    default_in_force: true,
    // The market whose draws are on their way: {number, is_default, id,
    // name, bet_lock}, or null.
    loading: null,
    loads: 0,
};

// A market chosen whose draws have not arrived yet: {name}, or null.
export function market_loading() {
    return choice.loading ? { name: choice.loading.name } : null;
}

function show_market_buttons() {
    const loading = choice.loading;
    const default_shown = loading ? loading.is_default : choice.default_in_force;
    const modal_name = loading && !loading.is_default ? loading.name : market_in_force().name;
    const $default = $("#vantoria_bazar").text(choice.default_name);
    const $all = $("#all_bazar").text(default_shown ? ALL_BAZAR_TEXT : modal_name);
    $default.toggleClass("bg-green-gradient", default_shown).toggleClass("bg-red-gradient", !default_shown);
    $all.toggleClass("bg-green-gradient", !default_shown).toggleClass("bg-red-gradient", default_shown);
    $default.toggleClass("market_loading", Boolean(loading && loading.is_default));
    $all.toggleClass("market_loading", Boolean(loading && !loading.is_default));
    $(".bazar_time_select_list").toggleClass("draws_loading", Boolean(loading));
}

function take_market_in_force(wanted, market, draws, results) {
    const was_default = choice.default_in_force;
    const at = now();
    put_market_in_force(market, draws, decided_draw_ids(results, at), at);
    choice.default_in_force = wanted.is_default;
    localStorage.setItem(CURRENT_MARKET_KEY, market.id);
    // JODI is offered when a modal market follows the default one; from one
    // modal market to the next a cut-off that took it away holds.
    if (was_default !== wanted.is_default) offer_jodi(!wanted.is_default);
    const first = (draws || [])[0];
    set_jodi_cutoff(first && first.m_type === "b" && first.o_type === "o" ? first.round_end : null);
    check_jodi_cutoff();
    build_results_row(results);
}

function market_from_reply(wanted, data) {
    if (!wanted.is_default) {
        return { market: wanted, draws: data.getGameList };
    }
    const first = (data.default_market || [])[0] || {};
    choice.default_name = String(first.name || choice.default_name);
    return { market: { id: first.id, name: first.name, bet_lock: first.bet_lock_time }, draws: data.default_game_list };
}

// wanted: {is_default: true} or {is_default: false, id, name, bet_lock};
// quiet: a failure is a toast (a load the counter did not ask for).
function load_market(wanted, quiet = false) {
    const number = ++choice.loads;
    choice.loading = { ...wanted, number, name: wanted.is_default ? choice.default_name : wanted.name };
    show_market_buttons();
    const path = wanted.is_default ? "/api/counters/getDefautMarket" : "/api/counters/getGameList/" + wanted.id;
    return get(path, {}, { shown: false }).then(
        (reply) => {
            if (number !== choice.loads) return;
            const data = reply.data || {};
            const { market, draws } = market_from_reply(wanted, data);
            choice.loading = null;
            take_market_in_force(wanted, market, draws, data.getLast4Result);
            show_market_buttons();
        },
        (failure) => {
            if (number !== choice.loads) return;
            const name = choice.loading.name;
            choice.loading = null;
            show_market_buttons();
            (quiet ? (message) => show_toast(message, "error") : show_notice)(
                "The draws of " +
                    name +
                    " could not be loaded: " +
                    failure.message +
                    (wanted.is_default
                        ? " Press " + name + " to try again."
                        : " Choose " + name + " again to try once more."),
            );
        },
    );
}

export function load_default_market() {
    return load_market({ is_default: true });
}

// At the day's change the market in force loads again, with the new day's
// draws; a failed load is tried again a little later.
const DAY_RELOAD_RETRY_MS = 30000;
let day_reloaded_at = -Infinity;

export function load_day_again() {
    if (choice.loading || performance.now() - day_reloaded_at < DAY_RELOAD_RETRY_MS) return;
    day_reloaded_at = performance.now();
    load_market(choice.default_in_force ? { is_default: true } : { is_default: false, ...market_in_force() }, true);
    load_market_buttons({ quiet: true });
}

// settings: those of the request (quiet at start-up).
export function load_market_buttons(settings = {}) {
    const account = account_fields();
    return get("/api/counters/getMarkets", { id: account.user_id, username: account.username }, settings).then(
        (reply) => {
            const $buttons = $(".bazar_buttons_list").empty();
            ((reply.data || {}).getMarkets || []).forEach((entry) => {
                const wanted = {
                    is_default: false,
                    id: String(entry.market_id),
                    name: String(entry.market_name),
                    bet_lock: parseInt(entry.bet_lock_time, 10),
                };
                $('<button type="button" class="button-bazar"></button>')
                    .text(wanted.name)
                    .attr({ "data-market_id": wanted.id, "data-bet_lock_time": entry.bet_lock_time })
                    .on("click", () => on_market_choice(wanted))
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

// The default market is loaded again unless it is in force (or on its way).
function on_default_market_press() {
    const loading = choice.loading;
    if (loading ? loading.is_default : choice.default_in_force && market_in_force().id !== null) return;
    load_default_market();
}

// A market of the modal: loaded unless it is in force or on its way.
function on_market_choice(wanted) {
    const loading = choice.loading;
    const in_force = !choice.default_in_force && String(market_in_force().id) === wanted.id;
    const on_its_way = loading && !loading.is_default && loading.id === wanted.id;
    if (loading ? !on_its_way : !in_force) load_market(wanted);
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
}
