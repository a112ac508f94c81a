// Today's Result: the results of a market over a range of days.

import {
    attach_date_range,
    date_text,
    fill_market_selector,
    reload_info_table,
    report_range,
    result_cell,
    server_paged_table,
    text_node,
    today_range,
} from "./info_tables.js";
import { markets_loaded } from "./directory.js";
import { draw_time_label } from "../rules/draw_rules.js";

export function set_up_todays_result() {
    today_range();
    markets_loaded()
        .catch(() => [])
        .then(() => {
            fill_market_selector();
            server_paged_table({
                endpoint: "getResultHistory",
                page_length: 8,
                body: () => ({
                    market_id: $(".market_change_option").val(),
                    from_date: report_range.from_date,
                    to_date: report_range.to_date,
                    sub_user: "",
                }),
                rows: (data) => data.result_history,
                total: (data) => data.total,
                columns: [
                    {
                        title: "Round Date",
                        cell: (row) => text_node(date_text(row.round_date), "font-bold whitespace-nowrap"),
                    },
                    { title: "Round Time", cell: (row) => draw_time_label(row.round_end) },
                    { title: "Result", cell: (row) => result_cell(row.result) },
                ],
            });
            attach_date_range(true);
            $(".market_change_option").on("change", () => reload_info_table(true));
        });
}
