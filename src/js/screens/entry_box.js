// The entry boxes (the search chart's, the global one, the full chart's): a
// key the entry rules refuse is dropped, and the box says so: it turns red
// and the error sound plays, and it takes no submission while its text goes
// on from where the key was dropped, until the counter has corrected it, so
// that what is left of a line is never staked unseen.

import { bets_locked } from "./bet_lock.js";
import { play_sound } from "../sound.js";

// filter: the box's own rules (text -> text after one input event).
export function bind_entry_filter($input, filter) {
    $input.on("input", () => {
        const text = String($input.val());
        const filtered = filter(text);
        if (filtered !== text) $input.val(filtered);
        if (filtered.length < text.length) {
            $input.data("refused_at", filtered);
            play_sound("error_sound_effect");
        }
        $input.toggleClass("entry_key_refused", entry_refused($input));
    });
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
    return false;
}
