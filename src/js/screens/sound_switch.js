// The sound switch in the header.

import { show_icon } from "./screen_lock.js";
import { is_sound_on, set_sound_on } from "../sound.js";

function show_volume_icon() {
    show_icon(".volume_toggle .volume_on_icon", is_sound_on());
    show_icon(".volume_toggle .volume_off_icon", !is_sound_on());
}

export function bind_sound_switch() {
    show_volume_icon();
    $(".volume_toggle")
        .off("click")
        .on("click", () => {
            set_sound_on(!is_sound_on());
            show_volume_icon();
        });
}
