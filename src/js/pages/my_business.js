// My Business: play, wins and commission by day.

import {
    attach_date_range,
    date_text,
    fill_market_selector,
    report_range,
    server_paged_table,
    text_node,
    today_range,
} from "./info_tables.js";
import { markets_loaded } from "./directory.js";
import { account_fields } from "../account.js";
import { two_decimals } from "../rules/info_rules.js";

export function set_up_my_business() {
    const account = account_fields();
    today_range();
    markets_loaded()
        .catch(() => [])
        .then(fill_market_selector);
    server_paged_table({
        endpoint: "getMyBusiness",
        page_length: 12,
        body: () => ({ user_id: account.user_id, from_date: report_range.from_date, to_date: report_range.to_date }),
        rows: (data) => data.my_business,
        total: (data) => data.total_my_business,
        columns: [
            { title: "Date", cell: (row) => text_node(date_text(row.bid_date), "font-bold") },
            { title: "Play Point", cell: (row) => String(row.total_amount) },
            { title: "Win Point", cell: (row) => text_node(row.total_win_amount, "font-bold") },
            { title: "Commission", cell: (row) => text_node(two_decimals(row.total_commission), "font-bold") },
        ],
    });
    attach_date_range(true);
}
