// Settings: the chart strip's order, the counter's password on the server,
// the screen-lock PIN and the language of printed receipts.

import { build_chart_strip } from "../screens/chart_strip.js";
import { chart_order, save_chart_order } from "../chart_order.js";
import { post } from "../api.js";
import { account_fields } from "../account.js";
import { check_lock_pin, set_lock_pin } from "../lock_pin.js";
import { print_language, set_print_language } from "../ticket_store.js";
import { show_notice, show_toast } from "../notices.js";

function list_chart_order() {
    const $list = $("#settings-list").empty();
    // Numbered by place: two charts share one catalogue id.
    chart_order().forEach((entry, place) => {
        const $item = $('<li class="charts-li"></li>').attr("data-file", entry.file);
        $item.append(
            $('<span class="charts-li-id"></span>').text(place + 1),
            $('<span class="charts-li-label"></span>').text(entry.label),
        );
        $list.append($item);
    });
    $list.sortable();
}

// The order the counter dragged the list into, as the list widget keeps it.
function save_listed_order() {
    save_chart_order($("#settings-list").sortable("toArray", { attribute: "data-file" }));
    build_chart_strip();
    show_toast("New chart oder saved successfully.", "success");
}

// A screen lock that still opens with the old password opens with the new
// one from now on; a PIN of its own stays as it is.
function follow_password_with_lock(old_password, new_password) {
    return check_lock_pin(old_password).then((lock_was_password) => {
        if (lock_was_password) return set_lock_pin(new_password);
    });
}

function change_password(old_password, new_password) {
    const account = account_fields();
    post("/api/counters/changeCounterPassword", {
        counter_name: account.username,
        counter_id: account.user_id,
        oldPassword: old_password,
        newPassword: new_password,
    }).then(
        (reply) => {
            $("#oldPassword, #newPassword").val("");
            show_notice(reply.message);
            return follow_password_with_lock(old_password, new_password);
        },
        () => {},
    );
}

function change_lock_pin() {
    const old_pin = String($("#oldPIN").val());
    const new_pin = String($("#newPin").val());
    if (old_pin === "" || new_pin === "") {
        show_toast("Please enter old pin and new pin.", "error");
        return;
    }
    check_lock_pin(old_pin).then((passed) => {
        if (!passed) {
            show_toast("The old pin is not correct.", "error");
            return;
        }
        return set_lock_pin(new_pin).then(() => show_toast("Screen lock pin changed.", "success"));
    });
}

export function set_up_settings() {
    list_chart_order();
    $("#ln_mods_select").val(print_language());
    $("#save_chart_order").on("click", save_listed_order);
    // The Save press (Enter in a field presses it too) finds empty fields;
    // the form's own check then keeps it from being submitted.
    $("#save_password").on("click", () => {
        if ($("#oldPassword").val() === "" || $("#newPassword").val() === "") show_notice("Please fill all the fields");
    });
    $("#passwordForm").on("submit", (event) => {
        event.preventDefault();
        change_password(String($("#oldPassword").val()), String($("#newPassword").val()));
    });
    $("#change_sl_pin").on("click", change_lock_pin);
    $("#save_ln_mode_btn").on("click", () => {
        set_print_language($("#ln_mods_select").val());
        show_toast("Language Changed Successfully.", "success");
    });
}
