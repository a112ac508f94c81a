// The account pages: onPageLoad runs the set-up of the page whose fragment
// has just been loaded into the information view.

var PAGE_SETUPS = {
    my_recodes: "initMyRecods",
    todays_result: "initTodaysResult",
    point_transfer: "initPointTransfer",
    bazar_panel_chart: "initBazarPanelChart",
    my_business: "initMyBusiness",
    commission_history: "initCommissionHistory",
    withdrawals: "initWithdrawals",
    mobile_users: "initMobileUsers",
    settings: "initSettings",
};

function onPageLoad(page_name) {
    if (!Object.prototype.hasOwnProperty.call(PAGE_SETUPS, page_name)) return;
    window[PAGE_SETUPS[page_name]]();
}

function account_fields() {
    return { user_id: localStorage.getItem("user_id"), username: localStorage.getItem("user_username") };
}

function date_time_text(text) {
    return moment(String(text), "YYYY-MM-DD HH:mm:ss").format("DD/MM/YYYY hh:mm A");
}

function date_text(text) {
    return moment(String(text), "YYYY-MM-DD").format("DD/MM/YYYY");
}

// ---- My Records ----

function copy_ticket_id(ticket_id) {
    var fallback = function () {
        var $area = $('<textarea class="copy_area"></textarea>').val(ticket_id).appendTo("body");
        $area[0].select();
        document.execCommand("copy");
        $area.remove();
    };
    if (!navigator.clipboard) return fallback();
    navigator.clipboard.writeText(ticket_id).then(function () { show_toast("Id copied", "info"); }, fallback);
}

function market_name_of(market_id) {
    var market = MARKETS.filter(function (candidate) { return String(candidate.market_id) === String(market_id); })[0];
    return market ? market.name : "";
}

function open_ticket_view(ticket_id, place, market_id) {
    $("#re_print_ticket").attr("data-ticket-id", ticket_id);
    $("#chart_view_modal .ticket_view_head").text("Bazar Name : " + market_name_of(market_id));
    var grid = document.querySelector("#chart_view_view_in_modal");
    grid.textContent = "";
    ticket_view_blocks().forEach(function (block) {
        var block_grid = document.createElement("div");
        block_grid.className = "ticket_view_block";
        fill_cell_rows(block_grid, block, function () { return ""; });
        grid.appendChild(block_grid);
    });
    Object.keys(place || {}).forEach(function (number) {
        cells_of(grid, number).forEach(function (cell) { show_tag(cell, Number(place[number]), "button-bid-active"); });
    });
    $("#chart_view_modal").removeClass("hidden");
}

function bet_amount_cell(row) {
    var cell = document.createElement("span");
    cell.className = "font-bold";
    cell.appendChild(document.createTextNode("₹" + row.amount + " "));
    var button = document.createElement("button");
    button.type = "button";
    button.className = "view_chart_btn";
    button.textContent = "chart";
    $(button).data({ place: row.place, ticket_id: String(row.ticket_id), market_id: row.market_id });
    cell.appendChild(button);
    return cell;
}

function initMyRecods() {
    var account = account_fields();
    today_range();
    Promise.all([markets_loaded(), mobile_users_loaded().catch(function () { return []; })]).then(function () {
        fill_market_selector();
        mobile_user_options($(".user_change_option"));
        server_paged_table({
            endpoint: "getBetHistory",
            page_length: 8,
            body: function () {
                return {
                    user_id: account.user_id,
                    sub_user: $(".user_change_option").val() || "",
                    username: account.username,
                    market_id: $(".market_change_option").val(),
                    from_date: report_range.from_date,
                    to_date: report_range.to_date,
                };
            },
            rows: function (data) { return data.bet_history; },
            total: function (data) { return data.total_bet_history; },
            columns: [
                { title: "Date", cell: function (row) { return text_node(moment(row.bid_date_time).format("DD/MM/YYYY"), "font-bold whitespace-nowrap"); } },
                { title: "Ticket Id", cell: function (row) { return text_node(row.ticket_id, "font-bold ticket_id_text"); } },
                { title: "Player", cell: function (row) { return text_node(row.username, "font-bold"); } },
                { title: "Round Time", cell: function (row) { return draw_time_label(row.round_end); } },
                { title: "Bet Time", cell: function (row) { return moment(row.bid_date_time).format("hh:mm A"); } },
                { title: "Bet Amount", cell: bet_amount_cell },
                { title: "Win Amount", cell: function (row) { return text_node("₹" + row.win_amount, "font-bold"); } },
                { title: "Result", cell: function (row) { return result_cell(row.result); } },
            ],
        });
        attach_date_range(false);
        $(".user_change_option, .market_change_option").on("change", function () { reload_info_table(true); });
    });
    $(INFO_TABLE).on("click", ".ticket_id_text", function () { copy_ticket_id($(this).text()); });
    $(INFO_TABLE).on("click", ".view_chart_btn", function () {
        open_ticket_view($(this).data("ticket_id"), $(this).data("place"), $(this).data("market_id"));
    });
}

// ---- Today's Result ----

function initTodaysResult() {
    today_range();
    fill_market_selector();
    server_paged_table({
        endpoint: "getResultHistory",
        page_length: 8,
        body: function () {
            return { market_id: $(".market_change_option").val(), from_date: report_range.from_date, to_date: report_range.to_date, sub_user: "" };
        },
        rows: function (data) { return data.result_history; },
        total: function (data) { return data.total; },
        columns: [
            { title: "Round Date", cell: function (row) { return text_node(date_text(row.round_date), "font-bold whitespace-nowrap"); } },
            { title: "Round Time", cell: function (row) { return draw_time_label(row.round_end); } },
            { title: "Result", cell: function (row) { return result_cell(row.result); } },
        ],
    });
    attach_date_range(true);
    $(".market_change_option").on("change", function () { reload_info_table(true); });
}

// ---- Point Transfer ----

// A money action sent from a modal: on success the modal closes, the list
// starts again from its first page, the balance is fetched again and
// after_success tidies up; a refusal or no answer is shown and leaves the
// modal as it is.
function submit_modal_action(endpoint, body, modal, after_success) {
    post_money_action(endpoint, body).then(function () {
        close_modal(modal);
        reload_info_table(true);
        sync_balance();
        after_success();
    }, function () {});
}

function send_point_transfer() {
    var account = account_fields();
    var recipient = $("#userType").val();
    if (!recipient) {
        show_notice("Please choose who receives the points.");
        return;
    }
    submit_modal_action("sendTransferPoint", {
        username: account.username,
        user_id: account.user_id,
        transferTo: recipient,
        amount: String($("#amount").val()),
        remarks: String($("#remarks").val()),
    }, "#point_transfer_modal", function () {
        $("#amount, #remarks").val("");
        $("#userType").val(null);
    });
}

function initPointTransfer() {
    var account = account_fields();
    today_range();
    mobile_users_loaded().catch(function () { return []; }).then(function () {
        var $to = $("#userType").empty()
            .append($('<option value="admin">Admin</option>'), $('<option value="distributor">Distributor</option>'));
        mobile_user_options($to);
        mobile_user_options($("#dropdown_list"));
        sync_balance();
        server_paged_table({
            endpoint: "getPointTransfer",
            page_length: 12,
            body: function () {
                return { userType: $("#dropdown_list").val(), username: account.username, user_id: account.user_id,
                    from_date: report_range.from_date, to_date: report_range.to_date };
            },
            rows: function (data) { return data.point_transfer; },
            total: function (data) { return ((data.total_point_transfer || [])[0] || {}).total_point_transfer; },
            columns: [
                { title: "Date Time", cell: function (row) { return text_node(date_time_text(row.created_at), "font-bold"); } },
                { title: "Amount", cell: function (row) { return String(row.balance); } },
                { title: "Transaction Type", cell: function (row) {
                    var type = transfer_type(row.from, account.username);
                    return text_node(type, type === "Debit" ? "font-bold text-red-600" : "font-bold text-green-600");
                } },
                { title: "Transfered To", cell: function (row) { return text_node(row.to, "font-bold"); } },
                { title: "Remarks", cell: function (row) {
                    return row.message ? text_node(row.message, "font-bold") : text_node("No Remarks", "text-gray-500");
                } },
                { title: "Status", cell: function (row) {
                    return text_node(capitalised(row.status), "font-bold " + status_colour_class(row.status, "success"));
                } },
            ],
        });
        attach_date_range(true);
        $("#dropdown_list").on("change", function () { reload_info_table(true); });
    });
    $("#transfer_point_btn").on("click", function () { $("#point_transfer_modal").removeClass("hidden"); });
    bind_modal_button("#submit_point_transfer", send_point_transfer);
}

// ---- My Business ----

function initMyBusiness() {
    var account = account_fields();
    today_range();
    fill_market_selector();
    server_paged_table({
        endpoint: "getMyBusiness",
        page_length: 12,
        body: function () {
            return { user_id: account.user_id, from_date: report_range.from_date, to_date: report_range.to_date };
        },
        rows: function (data) { return data.my_business; },
        total: function (data) { return data.total_my_business; },
        columns: [
            { title: "Date", cell: function (row) { return text_node(date_text(row.bid_date), "font-bold"); } },
            { title: "Play Point", cell: function (row) { return String(row.total_amount); } },
            { title: "Win Point", cell: function (row) { return text_node(row.total_win_amount, "font-bold"); } },
            { title: "Commission", cell: function (row) { return text_node(two_decimals(row.total_commission), "font-bold"); } },
        ],
    });
    attach_date_range(true);
}

// ---- Commission History ----

function send_commission_conversion() {
    submit_modal_action("convert_commssion_to_play_point", {
        user_id: localStorage.getItem("user_id"),
        amount: String($("#convert_amount").val()),
    }, "#conver_commission_modal", function () { $("#convert_amount").val(""); });
}

function initCommissionHistory() {
    var account = account_fields();
    today_range();
    server_paged_table({
        endpoint: "getCommissionHistory",
        page_length: 12,
        body: function () {
            return { username: account.username, user_id: account.user_id, from_date: report_range.from_date, to_date: report_range.to_date };
        },
        rows: function (data) { return data.commission_history; },
        total: function (data) { return data.total_commission_history; },
        on_answer: function (data) { $("#total_commission_value").text(two_decimals(data.total_commission)); },
        columns: [
            { title: "Date Time", cell: function (row) { return text_node(date_time_text(row.created_at), "font-bold"); } },
            { title: "Commission Amount", cell: function (row) { return String(row.amount); } },
            { title: "Commission Type", cell: function (row) { return text_node(row.type, "font-bold"); } },
            { title: "Remark", cell: function (row) { return text_node(row.remark, "font-bold"); } },
        ],
    });
    attach_date_range(true);
    $("#convert_commission_to_point").on("click", function () { $("#conver_commission_modal").removeClass("hidden"); });
    bind_modal_button("#submit_convert_commission", send_commission_conversion);
}

// ---- Withdrawals ----

function send_withdrawal_request() {
    submit_modal_action("make_withdraw_request", {
        user_id: localStorage.getItem("user_id"),
        amount: String($("#withdraw_amount").val()),
    }, "#withdraw_req_modal", function () { $("#withdraw_amount").val(""); });
}

function initWithdrawals() {
    var account = account_fields();
    today_range();
    server_paged_table({
        endpoint: "getWithdrawals",
        page_length: 12,
        body: function () {
            return { username: account.username, user_id: account.user_id, from_date: report_range.from_date, to_date: report_range.to_date };
        },
        rows: function (data) { return data.withdrawals; },
        total: function (data) { return data.total_withdrawals; },
        on_answer: function (data) { $("#total_commission_value").text(two_decimals(data.total_commission)); },
        columns: [
            { title: "Date Time", cell: function (row) { return text_node(date_time_text(row.created_at), "font-bold"); } },
            { title: "Amount", cell: function (row) { return String(row.amount); } },
            { title: "Status", cell: function (row) {
                return text_node(capitalised(row.status), "font-bold " + status_colour_class(row.status, "accepted"));
            } },
        ],
    });
    attach_date_range(true);
    $("#make_wthdraw_btn").on("click", function () { $("#withdraw_req_modal").removeClass("hidden"); });
    bind_modal_button("#withdrawal_submit", send_withdrawal_request);
}

// ---- Bazar Panel Chart ----

function initBazarPanelChart() {
    var frame = document.querySelector("#bazar_panel_iframe");
    frame.addEventListener("load", function () { $("#IFRAME_loader").fadeOut(400); });
    frame.src = RESULTS_CHART_URL;
}
