// Commission History: commission earned, and its conversion to play points.

import { set_up_amount_request_page } from "./amount_request_page.js";
import { date_time_text, show_total_commission, text_node } from "./info_tables.js";

export function set_up_commission_history() {
    set_up_amount_request_page({
        list: {
            endpoint: "getCommissionHistory",
            rows: (data) => data.commission_history,
            total: (data) => data.total_commission_history,
            on_answer: show_total_commission,
            columns: [
                { title: "Date Time", cell: (row) => text_node(date_time_text(row.created_at), "font-bold") },
                { title: "Commission Amount", cell: (row) => String(row.amount) },
                { title: "Commission Type", cell: (row) => text_node(row.type, "font-bold") },
                { title: "Remark", cell: (row) => text_node(row.remark, "font-bold") },
            ],
        },
        opener: "#convert_commission_to_point",
        modal: "#conver_commission_modal",
        field: "#convert_amount",
        submit: "#submit_convert_commission",
        action: "convert_commssion_to_play_point",
    });
}
