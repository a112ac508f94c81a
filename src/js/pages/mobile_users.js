// Mobile Users: the counter's mobile users with their balances, and the four
// modals that add one, change a password, adjust a balance and delete one.
// The modals outlive the page: every opening replaces their handlers.

import { reload_info_table, server_paged_table, text_node } from "./info_tables.js";
import { load_mobile_users } from "./directory.js";
import { submit_modal_action } from "./modal_actions.js";
import { bind_modal_button, close_modal, modal_subject, open_modal } from "../screens/modals.js";
import { post } from "../api.js";
import { account_fields } from "../account.js";
import { show_notice } from "../notices.js";

const ACTION_ICONS = {
    edit: '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 17.5V20h2.5L17 9.5 14.5 7zM19.7 6.8a1 1 0 0 0 0-1.4l-1.1-1.1a1 1 0 0 0-1.4 0L16 5.5 18.5 8z"/></svg>',
    adjust: '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M7 4l-4 4 4 4V9h10V7H7zM17 12v3H7v2h10v3l4-4z"/></svg>',
    remove: '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 3h6l1 2h4v2H4V5h4zm-3 6h12l-1 12H7z"/></svg>',
};

// One action on the mobile user the modal in use was opened for, sent as a
// money action (a balance adjustment or a deletion moves money): on success
// the modal closes, the notice shows and after() tidies up; a refusal or no
// answer is shown and leaves the modal as it is.
function submit_user_action(modal, action_type, extra, done_message, after = () => {}) {
    const user = modal_subject();
    if (!user) return;
    const account = account_fields();
    submit_modal_action(
        "manageAction",
        {
            actionType: action_type,
            counter_name: account.username,
            counter_id: account.user_id,
            mobile_user_id: String(user.id),
            mobile_user_name: action_type === "edit_user" ? "" : String(user.username),
            ...extra,
        },
        modal,
        () => {
            show_notice(done_message);
            after();
        },
    );
}

// The user selectors of My Records and Point Transfer are built from this
// list when their page opens.
function refresh_mobile_users() {
    load_mobile_users().catch(() => {});
}

function add_user() {
    post("/api/counters/addUser", {
        username: String($("#user_name").val()),
        name: String($("#name").val()),
        password: String($("#password").val()),
        reffered_by: account_fields().username,
        initialBalance: 0,
    }).then(
        (reply) => {
            reload_info_table(true);
            close_modal("#add_mobile_user_modal");
            show_notice(reply.message);
            refresh_mobile_users();
        },
        () => {},
    );
}

function edit_user() {
    const password = String($("#password1").val());
    if (password === "") {
        show_notice("Please enter password");
        return;
    }
    submit_user_action("#edit_mobile_user_modal", "edit_user", { password }, "Password Change Successful!", () =>
        $("#password1").val(""),
    );
}

function adjust_points() {
    const amount = String($("#recharege_amount").val());
    if (amount === "") {
        show_notice("Please enter the amount");
        return;
    }
    const type = $("#transaction_type").val();
    submit_user_action(
        "#add_balance_to_user_modal",
        "adjust_point",
        { type, amount, remark: String($("#remarks_point").val()) },
        type === "debit" ? "Balance Debited Successfully!" : "Balance Added Successfully!",
        () => $("#recharege_amount, #remarks_point").val(""),
    );
}

function delete_user() {
    submit_user_action(
        "#delete_mobile_user_modal",
        "delete_user",
        {},
        "User Deleted  Successfully...!",
        refresh_mobile_users,
    );
}

// The three actions on a listed user: each opens its modal for the user,
// named where the modal shows who it acts on.
const USER_ACTIONS = [
    {
        kind: "edit",
        title: "Edit User",
        colour: "#ffcc00",
        modal: "#edit_mobile_user_modal",
        show_name: (name) => $("#user_name1").val(name),
    },
    {
        kind: "adjust",
        title: "Adjust Point",
        colour: "#0065b3",
        modal: "#add_balance_to_user_modal",
        show_name: (name) => $("#adjust_user_label").text(name),
    },
    {
        kind: "remove",
        title: "Delete User",
        colour: "#d60000",
        modal: "#delete_mobile_user_modal",
        show_name: (name) => $("#selected_user_name_delete").text(name),
    },
];

function action_link(action, row) {
    const link = document.createElement("a");
    link.href = "#";
    link.title = action.title;
    link.className = "user_action user_action_" + action.kind;
    link.style.color = action.colour;
    link.innerHTML = ACTION_ICONS[action.kind];
    const user = { id: row.id, username: String(row.username) };
    link.addEventListener("click", (event) => {
        event.preventDefault();
        action.show_name(user.username);
        open_modal(action.modal, user);
    });
    return link;
}

function user_actions_cell(row) {
    const cell = document.createElement("span");
    cell.className = "user_actions";
    USER_ACTIONS.forEach((action) => cell.appendChild(action_link(action, row)));
    return cell;
}

// User names hold no white space: the space bar does nothing and a paste
// comes in without it.
function bind_user_name_input() {
    $("#user_name")
        .off(".page")
        .on("keydown.page", (event) => {
            if (event.key === " ") event.preventDefault();
        })
        .on("paste.page", (event) => {
            event.preventDefault();
            const pasted = (event.originalEvent.clipboardData || window.clipboardData)
                .getData("text")
                .replace(/\s+/g, "");
            document.execCommand("insertText", false, pasted);
        });
}

export function set_up_mobile_users() {
    const account = account_fields();
    server_paged_table({
        endpoint: "getMobileUsers",
        page_length: 12,
        body: () => ({ username: account.username, user_id: account.user_id }),
        rows: (data) => data.mobile_users,
        total: (data) => data.total_mobile_users,
        columns: [
            { title: "Username", cell: (row) => text_node(row.username, "font-bold") },
            { title: "Name", cell: (row) => text_node(row.name, "font-bold") },
            { title: "Balance", cell: (row) => String(row.balance) },
            { title: "Action", orderable: false, cell: user_actions_cell },
        ],
    });
    $("#add_mob_btn").on("click", () => open_modal("#add_mobile_user_modal"));
    bind_user_name_input();
    bind_modal_button("#add_user_submit", add_user);
    bind_modal_button("#password-submit", edit_user);
    bind_modal_button("#point-submit button", adjust_points);
    bind_modal_button("#delete-yes-btn button", delete_user);
}
