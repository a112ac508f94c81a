// What the account pages share: the server-paged table, the date range
// control, the market and user selectors, and the result cell. Every value
// from the server is put into the page as text, never as markup.

import { post } from "../api.js";
import { known_markets, known_mobile_users } from "./directory.js";
import { date_range_presets, list_page_number, result_cell_parts, two_decimals } from "../rules/info_rules.js";

const INFO_TABLE = "#example";

// ---- cells ----

// A span holding text, with classes.
export function text_node(text, classes) {
    const span = document.createElement("span");
    if (classes) span.className = classes;
    span.textContent = text === undefined || text === null ? "" : String(text);
    return span;
}

export function result_cell(result) {
    const cell = result_cell_parts(result);
    const box = document.createElement("span");
    if (cell.kind === "complete") {
        box.className = "result_cell result_cell_complete";
        const colours = ["text-red-500", "text-yellow-300", "text-blue-400"];
        cell.parts.forEach((part, index) => {
            if (index > 0) box.appendChild(text_node("/", "result_separator"));
            box.appendChild(text_node(part, colours[index]));
        });
    } else {
        box.className = "result_cell";
        box.textContent = cell.parts[0];
    }
    return box;
}

// ---- the server-paged table ----

// A column: title, cell (row -> node or text), and optionally
// orderable: false and classes of the cell.
function table_column(column) {
    return {
        title: column.title,
        data: null,
        defaultContent: "",
        orderable: column.orderable !== false,
        className: column.classes || "dt-center",
        createdCell: (td, cell_data, row) => {
            const content = column.cell(row);
            $(td)
                .empty()
                .append(content instanceof Node ? content : document.createTextNode(String(content)));
        },
    };
}

// options: endpoint (under /api/counters/), page_length, body (the page's
// own fields), rows and total (read them off an answer's data), columns,
// and on_answer (runs on every answer). A failed page is shown, and the
// table keeps what it showed.
export function server_paged_table(options) {
    return $(INFO_TABLE).DataTable({
        paging: true,
        searching: false,
        info: false,
        lengthChange: false,
        serverSide: true,
        pageLength: options.page_length,
        columns: options.columns.map(table_column),
        ajax: (request, callback) => {
            const body = {
                page: list_page_number(request.start, request.length),
                length: options.page_length,
                ...options.body(),
            };
            post("/api/counters/" + options.endpoint, body).then(
                (reply) => {
                    const data = reply.data || {};
                    const total = Number(options.total(data)) || 0;
                    if (options.on_answer) options.on_answer(data);
                    callback({
                        draw: request.draw,
                        recordsTotal: total,
                        recordsFiltered: total,
                        data: options.rows(data) || [],
                    });
                },
                () => {},
            );
        },
    });
}

// Asks the page's table for its rows again: from the first page, or the
// page it shows.
export function reload_info_table(first_page) {
    const $table = $(INFO_TABLE);
    if (!$table.length || !$.fn.dataTable || !$.fn.dataTable.isDataTable($table)) return;
    $table.DataTable().ajax.reload(null, first_page !== false);
}

// ---- the date range ----

export const report_range = { from_date: "", to_date: "" };

// The control starts at today; a choice sets the range and asks for the
// first page again. request_at_start: whether the first call asks too.
export function attach_date_range(request_at_start) {
    const today = moment();
    let first_call = true;
    const chosen = (start, end) => {
        report_range.from_date = start.format("YYYY-MM-DD");
        report_range.to_date = end.format("YYYY-MM-DD");
        $("#reportrange .range_label").text(report_range.from_date + " - " + report_range.to_date);
        if (!first_call || request_at_start) reload_info_table(true);
        first_call = false;
    };
    $("#reportrange").daterangepicker(
        {
            startDate: today.clone(),
            endDate: today.clone(),
            ranges: date_range_presets(today),
            locale: { format: "YYYY-MM-DD" },
        },
        chosen,
    );
    chosen(today.clone(), today.clone());
}

// The body of a list of the counter's over the report's dates.
export function counter_range_body(account) {
    return () => ({
        username: account.username,
        user_id: account.user_id,
        from_date: report_range.from_date,
        to_date: report_range.to_date,
    });
}

// The total commission an answer carries, under the list.
export function show_total_commission(data) {
    $("#total_commission_value").text(two_decimals(data.total_commission));
}

export function today_range() {
    const today = moment().format("YYYY-MM-DD");
    report_range.from_date = today;
    report_range.to_date = today;
}

// ---- selectors ----

export function fill_market_selector() {
    const $select = $(".market_change_option").empty();
    known_markets().forEach((market) => {
        const $option = $("<option></option>").val(market.market_id).text(market.name);
        if (Number(market.is_fixed) === 1) $option.prop("selected", true);
        $select.append($option);
    });
}

export function mobile_user_options($select) {
    known_mobile_users().forEach((user) => $select.append($("<option></option>").val(user.username).text(user.name)));
}

export function date_time_text(text) {
    return moment(String(text), "YYYY-MM-DD HH:mm:ss").format("DD/MM/YYYY hh:mm A");
}

export function date_text(text) {
    return moment(String(text), "YYYY-MM-DD").format("DD/MM/YYYY");
}
