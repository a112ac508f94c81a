// Claiming a ticket's win with its id.

import { post_money_action } from "../api.js";
import { account_fields } from "../account.js";
import { refresh_balance, refresh_claims_total } from "./account_box.js";
import { show_notice } from "../notices.js";
import { play_sound, speak } from "../sound.js";

const CLAIM_NO_REPLY =
    "No answer from the server: the claim is not settled. Claim the same ticket again: a win is never paid twice.";
const CLAIM_NO_RESULT = "The server's answer did not say whether the ticket wins. Claim it again.";

function announce_claim(data) {
    if (Number(data.win_amount) > 0) {
        play_sound("win_sound");
        speak("Congratulation! You Win Rupees " + data.win_amount);
        show_notice("Congratulation! You Win Rs. " + data.win_amount);
        refresh_balance();
        refresh_claims_total();
    } else {
        speak(data.msg);
        show_notice(data.msg);
    }
}

// The same id claimed again while its claim is unanswered goes with the
// same key, so a win already paid is answered with the win again. Without
// any answer the id (a scanned one too) stays in the claim box, so that
// Claim sends it again.
export function claim_win(ticket_id) {
    return post_money_action(
        "/api/counters/claimBet",
        { user_id: account_fields().user_id, ticket_id },
        { no_reply_message: CLAIM_NO_REPLY },
    ).then(
        (reply) => {
            if (reply.data && typeof reply.data === "object") announce_claim(reply.data);
            else show_notice(CLAIM_NO_RESULT);
            $("#barcode_claim").val("");
        },
        (failure) => {
            // A refusal is heard as a win is: the counter may be looking
            // at the customer, not the screen.
            if (failure.answered) speak(failure.message);
            $("#barcode_claim").val(failure.answered ? "" : ticket_id);
        },
    );
}
