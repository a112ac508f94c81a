// The market in force and its draws: which draws are closed, current or
// upcoming at the moment, and which the counter has chosen. Bets are staked
// on this market and these draws, and its receipt names them; nothing else
// holds them. The clock moves the draws on (follow_clock); every change is
// announced with market_draws_changed, and the draw list shows it.

import { signal } from "../signal.js";
import {
    day_text,
    draw_kinds,
    draw_time_label,
    follow_choice,
    last_ended_draw_index,
    running_draw_index,
} from "../rules/draw_rules.js";

// Before a market is in force every draw counts as inside its lock.
const NO_MARKET_BET_LOCK = 10000;

const state = {
    market: { id: null, name: "", bet_lock: NO_MARKET_BET_LOCK },
    // The day ("YYYY-MM-DD") the draws were listed for.
    day: "",
    draws: [],
    kinds: [],
    chosen: [],
    decided: new Set(),
    select_all: false,
};

// {clock: the clock moved the list on; count_before: the chosen draws'
// count before the change}.
export const market_draws_changed = signal();

function decided_at(index) {
    return state.decided.has(String(state.draws[index].game_id));
}

function kinds_at(now) {
    return draw_kinds(state.draws, state.market.bet_lock, now, decided_at);
}

function change(apply, clock = false) {
    const count_before = state.chosen.length;
    apply();
    market_draws_changed.emit({ clock, count_before });
}

// market: {id, name, bet_lock}; draws as the server lists them (game_id,
// round_start, round_end, m_type, o_type); decided_ids: draws whose result
// is declared today. The current draw is chosen.
export function put_market_in_force(market, draws, decided_ids, now) {
    change(() => {
        state.market = { id: market.id, name: String(market.name || ""), bet_lock: Number(market.bet_lock) };
        state.day = day_text(now);
        state.draws = (draws || []).map((draw) => ({ ...draw, label: draw_time_label(draw.round_end) }));
        state.decided = new Set((decided_ids || []).map(String));
        state.kinds = kinds_at(now);
        const head = state.kinds.indexOf("current");
        state.chosen = head >= 0 ? [state.draws[head].game_id] : [];
    });
}

// Moves the draws on with the clock; see follow_choice.
export function follow_clock(now) {
    const kinds = kinds_at(now);
    if (kinds.every((kind, index) => kind === state.kinds[index])) return;
    change(() => {
        state.chosen = follow_choice(state.chosen, state.draws, state.kinds, kinds);
        state.kinds = kinds;
    }, true);
}

// A result of the market in force was declared: its draw takes no more bets.
export function mark_decided(game_id, now) {
    if (state.decided.has(String(game_id))) return;
    state.decided.add(String(game_id));
    follow_clock(now);
}

// ---- the counter's choice ----

function open_ids() {
    return state.draws.filter((draw, index) => state.kinds[index] !== "closed").map((draw) => draw.game_id);
}

function current_id() {
    const head = state.kinds.indexOf("current");
    return head >= 0 ? state.draws[head].game_id : null;
}

function in_list_order(ids) {
    const wanted = new Set(ids);
    return state.draws.filter((draw) => wanted.has(draw.game_id)).map((draw) => draw.game_id);
}

// Chooses or leaves a draw; a closed draw cannot be chosen.
export function choose_draw(game_id, chosen) {
    change(() => {
        const others = state.chosen.filter((id) => String(id) !== String(game_id));
        const open = open_ids().find((id) => String(id) === String(game_id));
        state.chosen = in_list_order(chosen && open !== undefined ? others.concat([open]) : others);
    });
}

// The select-all row pressed: on, it chooses the first limit open draws
// (the choice beyond them stays); off, it leaves all. The current draw
// stays chosen either way.
export function press_select_all(limit) {
    change(() => {
        state.select_all = !state.select_all;
        const keep = state.select_all ? state.chosen.concat(open_ids().slice(0, limit)) : [];
        state.chosen = in_list_order(current_id() === null ? keep : keep.concat([current_id()]));
    });
}

// A new count in the selector: exactly the first limit open draws, and the
// current one.
export function choose_first_draws(limit) {
    change(() => {
        state.select_all = true;
        const first = open_ids().slice(0, limit);
        state.chosen = in_list_order(current_id() === null ? first : first.concat([current_id()]));
    });
}

// ---- what the screen and a placement read ----

export function market_in_force() {
    return { ...state.market };
}

// The day the draws in force belong to ("" before any).
export function draws_day() {
    return state.day;
}

// Every draw with its kind and whether it is chosen, in list order.
export function listed_draws() {
    const chosen = new Set(state.chosen);
    return state.draws.map((draw, index) => ({ ...draw, kind: state.kinds[index], chosen: chosen.has(draw.game_id) }));
}

export function select_all_on() {
    return state.select_all;
}

// The chosen draws in list order: {game_id, label, round_end}.
export function chosen_draws() {
    const chosen = new Set(state.chosen);
    return state.draws
        .filter((draw) => chosen.has(draw.game_id))
        .map((draw) => ({ game_id: Number(draw.game_id), label: draw.label, round_end: draw.round_end }));
}

export function chosen_draw_count() {
    return state.chosen.length;
}

// The draw the countdown runs for at the moment now, or null.
export function running_draw(now) {
    const index = running_draw_index(state.draws, now);
    return index >= 0 ? state.draws[index] : null;
}

// The last draw that has ended by the moment now, or null.
export function last_ended_draw(now) {
    const index = last_ended_draw_index(state.draws, now);
    return index >= 0 ? state.draws[index] : null;
}
