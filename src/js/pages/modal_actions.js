// A money action sent from a modal of an account page: on success the
// modal closes, the page's list starts again from its first page, the
// balance is fetched again and after_success tidies up; a refusal or no
// answer is shown and leaves the modal as it is.

import { reload_info_table } from "./info_tables.js";
import { close_modal } from "../screens/modals.js";
import { refresh_balance } from "../screens/account_box.js";
import { post_money_action } from "../api.js";
import { account_fields } from "../account.js";
import { show_notice } from "../notices.js";
import { amount_field_problem } from "../rules/amounts.js";

export function submit_modal_action(endpoint, body, modal, after_success) {
    return post_money_action("/api/counters/" + endpoint, body).then(
        (reply) => {
            close_modal(modal);
            reload_info_table(true);
            refresh_balance();
            after_success(reply);
        },
        () => {},
    );
}

// An amount of the counter's, typed into the modal's field, sent as a money
// action; the field is emptied once it is done. An empty or wrong amount is
// refused here, and nothing is sent.
export function submit_amount_action(endpoint, field, modal) {
    const problem = amount_field_problem($(field).val());
    if (problem) return show_notice(problem);
    return submit_modal_action(
        endpoint,
        { user_id: account_fields().user_id, amount: String($(field).val()) },
        modal,
        () => $(field).val(""),
    );
}
