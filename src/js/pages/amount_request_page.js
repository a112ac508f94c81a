// The shape of Commission History and Withdrawals: a list of the counter's
// over the report's dates, a total in the header, and a modal that sends an
// amount as a money action.

import { attach_date_range, counter_range_body, server_paged_table, today_range } from "./info_tables.js";
import { submit_amount_action } from "./modal_actions.js";
import { bind_modal_button, open_modal } from "../screens/modals.js";
import { account_fields } from "../account.js";

// page: list (endpoint, rows, total, columns as server_paged_table takes
// them, with on_answer if the header shows a total of the answer), opener (the button that opens the modal), modal, field (its
// amount), submit (its button) and action (the money action's endpoint).
export function set_up_amount_request_page(page) {
    today_range();
    server_paged_table({
        ...page.list,
        page_length: 12,
        body: counter_range_body(account_fields()),
    });
    attach_date_range(true);
    $(page.opener).on("click", () => open_modal(page.modal));
    bind_modal_button(page.submit, () => submit_amount_action(page.action, page.field, page.modal));
}
