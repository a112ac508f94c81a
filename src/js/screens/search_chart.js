// The search chart: typed entry lines become pending bets, and everything
// pending shows as tiles.

import { bind_entry_filter, entry_submittable, refuse_entry_line } from "./entry_box.js";
import { jodi_offered } from "./jodi_offer.js";
import { change_pending, load_pending_bets, motor_digits, pending_motors, pending_rows } from "../pending_bets.js";
import { show_notice } from "../notices.js";
import { play_sound } from "../sound.js";
import {
    entry_motor_kind,
    entry_replaces_motor,
    entry_rows,
    entry_target_chart,
    filter_entry_text,
    merge_tile_amount,
    read_entry_line,
    tile_delete_plan,
    tiles_from_rows,
} from "../rules/entry_line.js";
import { motor_chart } from "../rules/chart_catalogue.js";

const TILE_FLASH_MS = 500;
const TRASH_ICON =
    '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 3h6l1 2h4v2H4V5h4zm-3 6h12l-1 12H7z"/></svg>';

// ---- writing an entry ----

function forget_motor_changes(kind) {
    return [{ clear_chart: motor_chart(kind) }, { motor: kind, digits: "" }];
}

// Writes an accepted entry as one change. A motor entry for other digits
// than the motor kept so far replaces that motor.
export function write_entry(entry) {
    const kind = entry_motor_kind(entry);
    const changes = [];
    if (entry_replaces_motor(entry, motor_digits(kind))) changes.push(...forget_motor_changes(kind));
    if (kind) changes.push({ motor: kind, digits: entry.number });
    entry_rows(entry).forEach((row) => changes.push({ add: row }));
    change_pending("entry " + entry.number, changes);
}

// ---- tiles ----

// The summary's tiles in order, each an entry line's text and its element.
let tiles = [];

function make_tile(text) {
    const tile = { text };
    const $delete = $('<button type="button" class="tile_delete" title="Delete"></button>').html(TRASH_ICON);
    // The tile's own press would put the deleted line back in the box.
    $delete.on("click", (event) => {
        event.stopPropagation();
        delete_tile(tile);
    });
    tile.$element = $('<div class="tile_item"></div>')
        .append($('<span class="font-semibold"></span>').text(text), $delete)
        .on("click", () => $("#searchIpnput").val(tile.text));
    return tile;
}

// Merges the entry into its tile (which flashes) or appends a new one.
export function add_entry_tile(entry, typed_text) {
    for (const tile of tiles) {
        const sum = merge_tile_amount(tile.text, entry);
        if (sum === null) continue;
        tile.text = sum;
        tile.$element.children("span").text(sum);
        tile.$element.addClass("bg-yellow-200");
        setTimeout(() => tile.$element.removeClass("bg-yellow-200"), TILE_FLASH_MS);
        return;
    }
    const tile = make_tile(typed_text);
    tiles.push(tile);
    $(".search_summary").append(tile.$element);
}

function delete_tile(tile) {
    const plan = tile_delete_plan(tile.text);
    const changes = plan.deletes.map((row) => ({ remove: row }));
    if (plan.motor) changes.push(...forget_motor_changes(plan.motor));
    change_pending("tile", changes);
    tiles = tiles.filter((other) => other !== tile);
    tile.$element.remove();
    play_sound("bet_place_sound");
}

function build_tiles() {
    tiles = tiles_from_rows(pending_rows(), pending_motors()).map(make_tile);
    $(".search_summary")
        .empty()
        .append(tiles.map((tile) => tile.$element));
}

// ---- submitting ----

// Binds a box and its button: an accepted line goes to on_entry(entry, text).
export function bind_entry_submit($input, $button, on_entry) {
    const submit = () => {
        if (!entry_submittable($input)) return;
        const text = String($input.val());
        const { entry, problem } = read_entry_line(text);
        if (problem) {
            refuse_entry_line($input, problem);
            return;
        }
        // The JODI chart is not offered (the default market, or past the
        // jodi cut-off): no jodi bets, typed or clicked.
        if (entry_target_chart(entry) === "jodi" && !jodi_offered()) {
            play_sound("error_sound_effect");
            show_notice("Jodi bets are closed for this market now.");
            return;
        }
        on_entry(entry, text);
    };
    $input.on("keydown", (event) => {
        if (event.key === "Enter") submit();
    });
    $button.on("click", submit);
}

export function set_up_search_chart() {
    const $input = $("#searchIpnput");
    bind_entry_filter($input, filter_entry_text);
    bind_entry_submit($input, $("#searchButton"), (entry, text) => {
        add_entry_tile(entry, text);
        write_entry(entry);
        play_sound("bet_place_sound");
        $input.val("");
    });
    load_pending_bets().then(build_tiles, (error) => console.warn("the summary was not read:", error));
}
