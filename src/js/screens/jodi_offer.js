// Whether JODI is offered: on a market chosen in the modal, not on the
// default one, and until the first draw of a "b"/"o" market has ended (its
// jodi cut-off). The strip shows or hides the chart when this changes.

import { signal } from "../signal.js";
import { draw_time_today } from "../rules/draw_rules.js";
import { now as clock_now } from "../clock.js";

const CUTOFF_KEY = "b_type_jodi_hide_time";

let offered = false;

// {offered, at_cutoff}: at_cutoff when the cut-off took it away.
export const jodi_offer_changed = signal();

export function jodi_offered() {
    return offered;
}

export function offer_jodi(shown) {
    offered = shown;
    jodi_offer_changed.emit({ offered, at_cutoff: false });
}

// The cut-off of the market's draws: the end of the first draw of a "b"/"o"
// market, none otherwise. Kept so that a restart during the day knows it.
export function set_jodi_cutoff(round_end) {
    if (round_end) localStorage.setItem(CUTOFF_KEY, round_end);
    else localStorage.removeItem(CUTOFF_KEY);
}

// Once the cut-off has passed, JODI goes; at most once per cut-off set.
export function check_jodi_cutoff(now = clock_now()) {
    const cutoff = localStorage.getItem(CUTOFF_KEY);
    if (!cutoff || !(now > draw_time_today(cutoff, now))) return;
    offered = false;
    localStorage.removeItem(CUTOFF_KEY);
    jodi_offer_changed.emit({ offered, at_cutoff: true });
}
