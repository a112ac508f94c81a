// Point Transfer: points sent and received, and the transfer modal.

import {
    attach_date_range,
    date_time_text,
    mobile_user_options,
    reload_info_table,
    report_range,
    server_paged_table,
    text_node,
    today_range,
} from "./info_tables.js";
import { mobile_users_loaded } from "./directory.js";
import { submit_modal_action } from "./modal_actions.js";
import { bind_modal_button, open_modal } from "../screens/modals.js";
import { refresh_balance } from "../screens/account_box.js";
import { account_fields } from "../account.js";
import { show_notice } from "../notices.js";
import { amount_field_problem } from "../rules/amounts.js";
import { capitalised, status_colour_class, transfer_type } from "../rules/info_rules.js";

function send_point_transfer() {
    const account = account_fields();
    const recipient = $("#userType").val();
    if (!recipient) {
        show_notice("Please choose who receives the points.");
        return;
    }
    const problem = amount_field_problem($("#amount").val());
    if (problem) {
        show_notice(problem);
        return;
    }
    submit_modal_action(
        "sendTransferPoint",
        {
            username: account.username,
            user_id: account.user_id,
            transferTo: recipient,
            amount: String($("#amount").val()),
            remarks: String($("#remarks").val()),
        },
        "#point_transfer_modal",
        () => {
            $("#amount, #remarks").val("");
            $("#userType").val(null);
        },
    );
}

export function set_up_point_transfer() {
    const account = account_fields();
    today_range();
    mobile_users_loaded()
        .catch(() => [])
        .then(() => {
            const $to = $("#userType")
                .empty()
                .append(
                    $('<option value="admin">Admin</option>'),
                    $('<option value="distributor">Distributor</option>'),
                );
            mobile_user_options($to);
            mobile_user_options($("#dropdown_list"));
            refresh_balance();
            server_paged_table({
                endpoint: "getPointTransfer",
                page_length: 12,
                body: () => ({
                    userType: $("#dropdown_list").val(),
                    username: account.username,
                    user_id: account.user_id,
                    from_date: report_range.from_date,
                    to_date: report_range.to_date,
                }),
                rows: (data) => data.point_transfer,
                total: (data) => ((data.total_point_transfer || [])[0] || {}).total_point_transfer,
                columns: [
                    { title: "Date Time", cell: (row) => text_node(date_time_text(row.created_at), "font-bold") },
                    { title: "Amount", cell: (row) => String(row.balance) },
                    {
                        title: "Transaction Type",
                        cell: (row) => {
                            const type = transfer_type(row.from, account.username);
                            return text_node(
                                type,
                                type === "Debit" ? "font-bold text-red-600" : "font-bold text-green-600",
                            );
                        },
                    },
                    { title: "Transfered To", cell: (row) => text_node(row.to, "font-bold") },
                    {
                        title: "Remarks",
                        cell: (row) =>
                            row.message
                                ? text_node(row.message, "font-bold")
                                : text_node("No Remarks", "text-gray-500"),
                    },
                    {
                        title: "Status",
                        cell: (row) =>
                            text_node(
                                capitalised(row.status),
                                "font-bold " + status_colour_class(row.status, "success"),
                            ),
                    },
                ],
            });
            attach_date_range(true);
            $("#dropdown_list").on("change", () => reload_info_table(true));
        });
    $("#transfer_point_btn").on("click", () => open_modal("#point_transfer_modal"));
    bind_modal_button("#submit_point_transfer", send_point_transfer);
}
