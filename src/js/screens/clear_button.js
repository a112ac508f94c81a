// Clear: every pending bet goes, after the counter confirms.

import { bets_locked } from "./bet_lock.js";
import { clear_pending, pending_total } from "../pending_bets.js";
import { NOTICE_LOOK, queue_dialog } from "../notices.js";
import { play_sound } from "../sound.js";

function on_clear_press() {
    if (bets_locked()) return;
    Swal.fire({
        title: "Are You sure You want to clear ?",
        icon: "warning",
        showCancelButton: true,
        confirmButtonText: "Yes",
        cancelButtonText: "No",
        confirmButtonColor: "#d33",
        cancelButtonColor: "#3085d6",
        background: "#ecfaec",
    }).then((outcome) => {
        // A placement started meanwhile owns the bets until it is settled.
        if (!outcome.isConfirmed || bets_locked()) return;
        if (pending_total() > 0) {
            clear_pending().catch(() => {});
            play_sound("clear_claim_sound");
        } else {
            queue_dialog((dialogs) =>
                dialogs.fire({ ...NOTICE_LOOK, titleText: "Please enter bet", showConfirmButton: false }),
            );
        }
    });
}

export function bind_clear_button() {
    $("#clear_all_btn").off("click").on("click", on_clear_press);
}
