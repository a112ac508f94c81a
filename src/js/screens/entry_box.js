// The entry boxes (the search chart's, the global one, the full chart's): a
// key the entry rules refuse is dropped, and the box says so: it turns red
// and the error sound plays, and it takes no submission while its text goes
// on from where the key was dropped, until the counter has corrected it, so
// that what is left of a line is never staked unseen. A submitted line the
// rules refuse stays in the box, with the error sound and its reason.

import { bets_locked } from "./bet_lock.js";
import { show_toast } from "../notices.js";
import { play_sound } from "../sound.js";

export const ENTRY_BOXES = "#searchInputGlobal, #searchIpnput, #full_chart_search_input";

// A refused key is told once the keys stop coming for this long: a
// scanner's keys come faster, and a scan that turns out to be a claim is
// taken back untold (take_back_scan).
const REFUSAL_TOLD_AFTER_MS = 80;

function tell_refusal_soon($input) {
    clearTimeout($input.data("refusal_timer"));
    $input.data(
        "refusal_timer",
        setTimeout(() => {
            $input.removeData("refusal_timer");
            play_sound("error_sound_effect");
            $input.toggleClass("entry_key_refused", entry_refused($input));
        }, REFUSAL_TOLD_AFTER_MS),
    );
}

// filter: the box's own rules (text -> text after one input event).
export function bind_entry_filter($input, filter) {
    $input.on("input", () => {
        const text = String($input.val());
        const filtered = filter(text);
        if (filtered !== text) $input.val(filtered);
        if (filtered.length < text.length) {
            $input.data("refused_at", filtered);
            tell_refusal_soon($input);
            return;
        }
        if (!$input.data("refusal_timer")) $input.toggleClass("entry_key_refused", entry_refused($input));
    });
}

// A scan typed into the box was a claim: the box shows what it had before.
export function take_back_scan($input, text_before) {
    clearTimeout($input.data("refusal_timer"));
    $input.removeData("refusal_timer").removeData("refused_at").removeClass("entry_key_refused");
    $input.val(text_before);
}

function entry_refused($input) {
    const refused_at = $input.data("refused_at");
    const text = String($input.val());
    if (typeof refused_at === "string" && refused_at !== "" && text.indexOf(refused_at) === 0) return true;
    $input.removeData("refused_at");
    return false;
}

// Whether a box may be submitted now; a refusal is heard.
export function entry_submittable($input) {
    if (bets_locked()) return false;
    if (!entry_refused($input)) {
        $input.removeClass("entry_key_refused");
        return true;
    }
    play_sound("error_sound_effect");
    $input.addClass("entry_key_refused");
    return false;
}

// A submitted line the rules refuse: heard, shown red, its reason told; the
// text stays for correction.
export function refuse_entry_line($input, reason) {
    play_sound("error_sound_effect");
    $input.addClass("entry_key_refused");
    show_toast(reason, "error");
}
