// Withdrawals: the counter's withdrawal requests, and the request modal.

import {
    attach_date_range,
    date_time_text,
    report_range,
    server_paged_table,
    text_node,
    today_range,
} from "./info_tables.js";
import { submit_modal_action } from "./modal_actions.js";
import { bind_modal_button, open_modal } from "../screens/modals.js";
import { account_fields } from "../account.js";
import { capitalised, status_colour_class, two_decimals } from "../rules/info_rules.js";

function send_withdrawal_request() {
    submit_modal_action(
        "make_withdraw_request",
        { user_id: account_fields().user_id, amount: String($("#withdraw_amount").val()) },
        "#withdraw_req_modal",
        () => $("#withdraw_amount").val(""),
    );
}

export function set_up_withdrawals() {
    const account = account_fields();
    today_range();
    server_paged_table({
        endpoint: "getWithdrawals",
        page_length: 12,
        body: () => ({
            username: account.username,
            user_id: account.user_id,
            from_date: report_range.from_date,
            to_date: report_range.to_date,
        }),
        rows: (data) => data.withdrawals,
        total: (data) => data.total_withdrawals,
        on_answer: (data) => $("#total_commission_value").text(two_decimals(data.total_commission)),
        columns: [
            { title: "Date Time", cell: (row) => text_node(date_time_text(row.created_at), "font-bold") },
            { title: "Amount", cell: (row) => String(row.amount) },
            {
                title: "Status",
                cell: (row) =>
                    text_node(capitalised(row.status), "font-bold " + status_colour_class(row.status, "accepted")),
            },
        ],
    });
    attach_date_range(true);
    $("#make_wthdraw_btn").on("click", () => open_modal("#withdraw_req_modal"));
    bind_modal_button("#withdrawal_submit", send_withdrawal_request);
}
