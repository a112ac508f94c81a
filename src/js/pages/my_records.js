// My Records: the counter's tickets, by user, market and dates.

import {
    attach_date_range,
    fill_market_selector,
    mobile_user_options,
    reload_info_table,
    report_range,
    result_cell,
    server_paged_table,
    text_node,
    today_range,
} from "./info_tables.js";
import { markets_loaded, mobile_users_loaded } from "./directory.js";
import { open_ticket_view } from "./ticket_view.js";
import { account_fields } from "../account.js";
import { show_toast } from "../notices.js";
import { draw_time_label } from "../rules/draw_rules.js";

function copy_ticket_id(ticket_id) {
    const fallback = () => {
        const $area = $('<textarea class="copy_area"></textarea>').val(ticket_id).appendTo("body");
        $area[0].select();
        document.execCommand("copy");
        $area.remove();
    };
    if (!navigator.clipboard) return fallback();
    navigator.clipboard.writeText(ticket_id).then(() => show_toast("Id copied", "info"), fallback);
}

// A press on a ticket's id copies it.
function ticket_id_cell(row) {
    const cell = text_node(row.ticket_id, "font-bold ticket_id_text");
    cell.addEventListener("click", () => copy_ticket_id(String(row.ticket_id)));
    return cell;
}

function bet_amount_cell(row) {
    const cell = document.createElement("span");
    cell.className = "font-bold";
    cell.appendChild(document.createTextNode("₹" + row.amount + " "));
    const button = document.createElement("button");
    button.type = "button";
    button.className = "view_chart_btn";
    button.textContent = "chart";
    button.addEventListener("click", () => open_ticket_view(String(row.ticket_id), row.place, row.market_id));
    cell.appendChild(button);
    return cell;
}

export function set_up_my_records() {
    const account = account_fields();
    today_range();
    Promise.all([markets_loaded().catch(() => []), mobile_users_loaded().catch(() => [])]).then(() => {
        fill_market_selector();
        mobile_user_options($(".user_change_option"));
        server_paged_table({
            endpoint: "getBetHistory",
            page_length: 8,
            body: () => ({
                user_id: account.user_id,
                sub_user: $(".user_change_option").val() || "",
                username: account.username,
                market_id: $(".market_change_option").val(),
                from_date: report_range.from_date,
                to_date: report_range.to_date,
            }),
            rows: (data) => data.bet_history,
            total: (data) => data.total_bet_history,
            columns: [
                {
                    title: "Date",
                    cell: (row) =>
                        text_node(moment(row.bid_date_time).format("DD/MM/YYYY"), "font-bold whitespace-nowrap"),
                },
                { title: "Ticket Id", cell: ticket_id_cell },
                { title: "Player", cell: (row) => text_node(row.username, "font-bold") },
                { title: "Round Time", cell: (row) => draw_time_label(row.round_end) },
                { title: "Bet Time", cell: (row) => moment(row.bid_date_time).format("hh:mm A") },
                { title: "Bet Amount", cell: bet_amount_cell },
                { title: "Win Amount", cell: (row) => text_node("₹" + row.win_amount, "font-bold") },
                { title: "Result", cell: (row) => result_cell(row.result) },
            ],
        });
        attach_date_range(false);
        $(".user_change_option, .market_change_option").on("change", () => reload_info_table(true));
    });
}
