// Commission History: commission earned, and its conversion to play points.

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
import { two_decimals } from "../rules/info_rules.js";

function send_commission_conversion() {
    submit_modal_action(
        "convert_commssion_to_play_point",
        { user_id: account_fields().user_id, amount: String($("#convert_amount").val()) },
        "#conver_commission_modal",
        () => $("#convert_amount").val(""),
    );
}

export function set_up_commission_history() {
    const account = account_fields();
    today_range();
    server_paged_table({
        endpoint: "getCommissionHistory",
        page_length: 12,
        body: () => ({
            username: account.username,
            user_id: account.user_id,
            from_date: report_range.from_date,
            to_date: report_range.to_date,
        }),
        rows: (data) => data.commission_history,
        total: (data) => data.total_commission_history,
        on_answer: (data) => $("#total_commission_value").text(two_decimals(data.total_commission)),
        columns: [
            { title: "Date Time", cell: (row) => text_node(date_time_text(row.created_at), "font-bold") },
            { title: "Commission Amount", cell: (row) => String(row.amount) },
            { title: "Commission Type", cell: (row) => text_node(row.type, "font-bold") },
            { title: "Remark", cell: (row) => text_node(row.remark, "font-bold") },
        ],
    });
    attach_date_range(true);
    $("#convert_commission_to_point").on("click", () => open_modal("#conver_commission_modal"));
    bind_modal_button("#submit_convert_commission", send_commission_conversion);
}
