// Mobile Users: the counter's mobile users with their balances, and the four
// modals that add one, change a password, adjust a balance and delete one.
// The modals outlive the page: every opening replaces their handlers.

var ACTION_ICONS = {
    edit: '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 17.5V20h2.5L17 9.5 14.5 7zM19.7 6.8a1 1 0 0 0 0-1.4l-1.1-1.1a1 1 0 0 0-1.4 0L16 5.5 18.5 8z"/></svg>',
    adjust: '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M7 4l-4 4 4 4V9h10V7H7zM17 12v3H7v2h10v3l4-4z"/></svg>',
    remove: '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 3h6l1 2h4v2H4V5h4zm-3 6h12l-1 12H7z"/></svg>',
};

// Builds and posts one action (sent with a request key: a balance
// adjustment or a deletion moves money); resolves with the answer when it
// was done, otherwise shows why not and rejects.
function manageAction(action_type, mobile_user_id, mobile_user_name, extra) {
    var account = account_fields();
    var body = {
        actionType: action_type,
        counter_name: account.username,
        counter_id: account.user_id,
        mobile_user_id: String(mobile_user_id),
        mobile_user_name: mobile_user_name,
    };
    return post_money_action("manageAction", $.extend(body, extra));
}

// Runs an action; on success closes its modal, shows the notice, fetches
// the balance again and asks for the first page again.
function run_user_action(modal, action, done_message, after) {
    action.then(function () {
        close_modal(modal);
        show_notice(done_message);
        if (after) after();
        sync_balance();
        reload_info_table(true);
    }, function () {});
}

// The user selectors of My Records and Point Transfer are built from this
// list when their page opens.
function refresh_mobile_users() {
    get_mobiles_users().catch(function () {});
}

function addUser() {
    post_page_action("addUser", {
        username: String($("#user_name").val()),
        name: String($("#name").val()),
        password: String($("#password").val()),
        reffered_by: localStorage.getItem("user_username"),
        initialBalance: 0,
    }).then(function (reply) {
        reload_info_table(true);
        close_modal("#add_mobile_user_modal");
        show_notice(reply.message);
        refresh_mobile_users();
    }, function () {});
}

function editUser() {
    var password = String($("#password1").val());
    if (password === "") {
        show_notice("Please enter password");
        return;
    }
    run_user_action("#edit_mobile_user_modal", manageAction("edit_user", $("#edit_user_id").val(), "", { password: password }),
        "Password Change Successful!", function () { $("#password1").val(""); });
}

function adjustPoint() {
    var amount = String($("#recharege_amount").val());
    if (amount === "") {
        show_notice("Please enter the amount");
        return;
    }
    var type = $("#transaction_type").val();
    run_user_action("#add_balance_to_user_modal", manageAction("adjust_point", $("#adjust_user_id").val(), $("#adjust_user_name").val(), {
        type: type,
        amount: amount,
        remark: String($("#remarks_point").val()),
    }), type === "debit" ? "Balance Debited Successfully!" : "Balance Added Successfully!",
    function () { $("#recharege_amount, #remarks_point").val(""); });
}

function deleteUser() {
    run_user_action("#delete_mobile_user_modal", manageAction("delete_user", $("#delete_user_id").val(), $("#delete_user_name").val(), {}),
        "User Deleted  Successfully...!", refresh_mobile_users);
}

function action_link(kind, title, colour, row) {
    var link = document.createElement("a");
    link.href = "#";
    link.title = title;
    link.className = "user_action user_action_" + kind;
    link.style.color = colour;
    link.innerHTML = ACTION_ICONS[kind];
    link.setAttribute("data-id", String(row.id));
    link.setAttribute("data-username", String(row.username));
    return link;
}

function user_actions_cell(row) {
    var cell = document.createElement("span");
    cell.className = "user_actions";
    cell.appendChild(action_link("edit", "Edit User", "#ffcc00", row));
    cell.appendChild(action_link("adjust", "Adjust Point", "#0065b3", row));
    cell.appendChild(action_link("remove", "Delete User", "#d60000", row));
    return cell;
}

function open_user_modal(link) {
    var id = link.getAttribute("data-id");
    var username = link.getAttribute("data-username");
    if (link.classList.contains("user_action_edit")) {
        $("#user_name1").val(username);
        $("#edit_user_id").val(id);
        $("#edit_mobile_user_modal").removeClass("hidden");
    } else if (link.classList.contains("user_action_adjust")) {
        $("#adjust_user_id").val(id);
        $("#adjust_user_name").val(username);
        $("#adjust_user_label").text(username);
        $("#add_balance_to_user_modal").removeClass("hidden");
    } else {
        $("#delete_user_id").val(id);
        $("#delete_user_name").val(username);
        $("#selected_user_name_delete").text(username);
        $("#delete_mobile_user_modal").removeClass("hidden");
    }
}

// User names hold no white space: the space bar does nothing and a paste
// comes in without it.
function bind_user_name_input() {
    $("#user_name").off(".page")
        .on("keydown.page", function (event) { if (event.key === " ") event.preventDefault(); })
        .on("paste.page", function (event) {
            event.preventDefault();
            var pasted = (event.originalEvent.clipboardData || window.clipboardData).getData("text").replace(/\s+/g, "");
            document.execCommand("insertText", false, pasted);
        });
}

function initMobileUsers() {
    var account = account_fields();
    server_paged_table({
        endpoint: "getMobileUsers",
        page_length: 12,
        body: function () { return { username: account.username, user_id: account.user_id }; },
        rows: function (data) { return data.mobile_users; },
        total: function (data) { return data.total_mobile_users; },
        columns: [
            { title: "Username", cell: function (row) { return text_node(row.username, "font-bold"); } },
            { title: "Name", cell: function (row) { return text_node(row.name, "font-bold"); } },
            { title: "Balance", cell: function (row) { return String(row.balance); } },
            { title: "Action", orderable: false, cell: user_actions_cell },
        ],
    });
    $(INFO_TABLE).on("click", ".user_action", function (event) {
        event.preventDefault();
        open_user_modal(this);
    });
    $("#add_mob_btn").on("click", function () { $("#add_mobile_user_modal").removeClass("hidden"); });
    bind_user_name_input();
    bind_modal_button("#add_user_submit", addUser);
    bind_modal_button("#password-submit", editUser);
    bind_modal_button("#point-submit button", adjustPoint);
    bind_modal_button("#delete-yes-btn button", deleteUser);
}
