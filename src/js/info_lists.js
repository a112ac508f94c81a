// What the account pages share: the server-paged table, the date range
// control, the market selector, the result cell and the toast. Every value
// from the server is put into the page as text, never as markup.

var INFO_TABLE = "#example";

// ---- cells ----

// A span holding text, with classes.
function text_node(text, classes) {
    var span = document.createElement("span");
    if (classes) span.className = classes;
    span.textContent = text === undefined || text === null ? "" : String(text);
    return span;
}

function result_cell(result) {
    var cell = result_cell_parts(result);
    var box = document.createElement("span");
    if (cell.kind === "complete") {
        box.className = "result_cell result_cell_complete";
        var colours = ["text-red-500", "text-yellow-300", "text-blue-400"];
        cell.parts.forEach(function (part, index) {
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
        createdCell: function (td, cell_data, row) {
            var content = column.cell(row);
            $(td).empty().append(content instanceof Node ? content : document.createTextNode(String(content)));
        },
    };
}

// options: endpoint (under /api/counters/), page_length, body (the page's
// own fields), rows and total (read them off a successful answer's data),
// columns, and on_answer (runs on every successful answer).
function server_paged_table(options) {
    return $(INFO_TABLE).DataTable({
        paging: true,
        searching: false,
        info: false,
        lengthChange: false,
        serverSide: true,
        pageLength: options.page_length,
        columns: options.columns.map(table_column),
        ajax: function (request, callback) {
            var body = $.extend({ page: list_page_number(request.start, request.length), length: options.page_length }, options.body());
            api_call({ method: "POST", url: API_BASE_URL + "/api/counters/" + options.endpoint, body: body }).then(function (reply) {
                if (!reply || !reply.success) return;
                var data = reply.data || {};
                var total = Number(options.total(data)) || 0;
                if (options.on_answer) options.on_answer(data);
                callback({ draw: request.draw, recordsTotal: total, recordsFiltered: total, data: options.rows(data) || [] });
            }, function () {
                console.error("Error fetching data");
            });
        },
    });
}

// Asks the page's table for its rows again: from the first page, or the
// page it shows.
function reload_info_table(first_page) {
    var $table = $(INFO_TABLE);
    if (!$table.length || !$.fn.dataTable.isDataTable($table)) return;
    $table.DataTable().ajax.reload(null, first_page !== false);
}

// ---- the date range ----

var report_range = { from_date: "", to_date: "" };

// The control starts at today; a choice sets the range and asks for the
// first page again. request_at_start: whether the first call asks too.
function attach_date_range(request_at_start) {
    var today = moment();
    var first_call = true;
    var chosen = function (start, end) {
        report_range.from_date = start.format("YYYY-MM-DD");
        report_range.to_date = end.format("YYYY-MM-DD");
        $("#reportrange .range_label").text(report_range.from_date + " - " + report_range.to_date);
        if (!first_call || request_at_start) reload_info_table(true);
        first_call = false;
    };
    $("#reportrange").daterangepicker({
        startDate: today.clone(),
        endDate: today.clone(),
        ranges: date_range_presets(today),
        locale: { format: "YYYY-MM-DD" },
    }, chosen);
    chosen(today.clone(), today.clone());
}

function today_range() {
    var today = moment().format("YYYY-MM-DD");
    report_range.from_date = today;
    report_range.to_date = today;
}

// ---- selectors ----

function fill_market_selector() {
    var $select = $(".market_change_option").empty();
    MARKETS.forEach(function (market) {
        var $option = $("<option></option>").val(market.market_id).text(market.name);
        if (Number(market.is_fixed) === 1) $option.prop("selected", true);
        $select.append($option);
    });
}

function mobile_user_options($select) {
    (MOBILE_USERS || []).forEach(function (user) {
        $select.append($("<option></option>").val(user.username).text(user.name));
    });
}

function markets_loaded() {
    return MARKETS.length ? Promise.resolve(MARKETS) : get_all_markets();
}

function mobile_users_loaded() {
    return MOBILE_USERS && MOBILE_USERS.length ? Promise.resolve(MOBILE_USERS) : get_mobiles_users();
}

// ---- actions ----

function show_toast(message, status) {
    SnackBar({ message: message, status: status, position: "tr" });
}

// An action of a page that moves no money: resolves with the answer when
// the server did what was asked; otherwise shows why not and rejects.
function post_page_action(endpoint, body) {
    return api_call({ method: "POST", url: API_BASE_URL + "/api/counters/" + endpoint, body: body })
        .then(done_or_refused, shown_failure(NO_SERVER_MESSAGE));
}

// A money action of a page: sent with its request key until answered, and
// answered like post_page_action.
function post_money_action(endpoint, body) {
    return run_money_action(endpoint, "/api/counters/" + endpoint, body)
        .then(done_or_refused, shown_failure(MONEY_ACTION_NO_REPLY));
}

function done_or_refused(reply) {
    if (reply && reply.success) return reply;
    var message = (reply && reply.message) || REFUSED_WITHOUT_REASON;
    show_notice(message);
    throw new Error(message);
}

function shown_failure(no_reply_message) {
    return function (failure) {
        var message = failure_sentence(failure, no_reply_message);
        show_notice(message);
        throw new Error(message);
    };
}

// Opens a modal of the game screen; its button's click replaces the one of
// an earlier opening of the page.
function bind_modal_button(selector, on_click) {
    $(selector).off("click.page").on("click.page", on_click);
}

function close_modal(selector) {
    $(selector).addClass("hidden");
}
