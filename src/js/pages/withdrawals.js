// Withdrawals: the counter's withdrawal requests, and the request modal.

import { set_up_amount_request_page } from "./amount_request_page.js";
import { refresh_balance } from "../screens/account_box.js";
import { date_time_text, text_node } from "./info_tables.js";
import { capitalised, status_colour_class } from "../rules/info_rules.js";

// The header shows the points a withdrawal is taken from.
export function set_up_withdrawals() {
    refresh_balance();
    set_up_amount_request_page({
        list: {
            endpoint: "getWithdrawals",
            rows: (data) => data.withdrawals,
            total: (data) => data.total_withdrawals,
            columns: [
                { title: "Date Time", cell: (row) => text_node(date_time_text(row.created_at), "font-bold") },
                { title: "Amount", cell: (row) => String(row.amount) },
                {
                    title: "Status",
                    cell: (row) =>
                        text_node(capitalised(row.status), "font-bold " + status_colour_class(row.status, "accepted")),
                },
            ],
        },
        opener: "#make_wthdraw_btn",
        modal: "#withdraw_req_modal",
        field: "#withdraw_amount",
        submit: "#withdrawal_submit",
        action: "make_withdraw_request",
    });
}
