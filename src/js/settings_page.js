// Settings: the chart strip's order, the counter's password on the server,
// the screen-lock PIN and the language of printed tickets.

function loadOrder() {
    var $list = $("#settings-list").empty();
    stored_chart_order().forEach(function (entry) {
        var $item = $('<li class="charts-li"></li>')
            .attr({ "data-id": entry.id, "data-file": entry.file, "data-label": entry.label, "data-code": entry.code });
        $item.append($('<span class="charts-li-id"></span>').text(entry.id), $('<span class="charts-li-label"></span>').text(entry.label));
        $list.append($item);
    });
    $list.sortable();
}

function save_chart_order() {
    var order = $("#settings-list .charts-li").map(function () {
        var $item = $(this);
        return { id: String($item.attr("data-id")), file: String($item.attr("data-file")),
            label: String($item.attr("data-label")), code: String($item.attr("data-code")) };
    }).get();
    localStorage.setItem("chart_order", JSON.stringify(order));
    readCharts("full_chart");
    show_toast("New chart oder saved successfully.", "success");
}

function changePassword(old_password, new_password, account) {
    post_page_action("changeCounterPassword", {
        counter_name: account.username,
        counter_id: account.user_id,
        oldPassword: old_password,
        newPassword: new_password,
    }).then(function (reply) {
        $("#oldPassword, #newPassword").val("");
        show_notice(reply.message);
        return follow_password_with_lock(old_password, new_password);
    }, function () {});
}

// A screen lock that still opens with the old password opens with the new
// one from now on; a PIN of its own stays as it is.
function follow_password_with_lock(old_password, new_password) {
    return sl_pin_check(old_password).then(function (lock_was_password) {
        if (lock_was_password) return sl_pin_set(new_password);
    });
}

function change_screen_lock_pin() {
    var old_pin = String($("#oldPIN").val());
    var new_pin = String($("#newPin").val());
    if (old_pin === "" || new_pin === "") {
        show_toast("Please enter old pin and new pin.", "error");
        return;
    }
    sl_pin_check(old_pin).then(function (passed) {
        if (!passed) {
            show_toast("The old pin is not correct.", "error");
            return;
        }
        return sl_pin_set(new_pin).then(function () { show_toast("Screen lock pin changed.", "success"); });
    });
}

function initSettings() {
    var account = account_fields();
    loadOrder();
    $("#ln_mods_select").val(localStorage.getItem("ln_mode") || LN_MODS[0]);
    $("#save_chart_order").on("click", save_chart_order);
    // The Save press (Enter in a field presses it too) finds empty fields;
    // the form's own check then keeps it from being submitted.
    $("#save_password").on("click", function () {
        if ($("#oldPassword").val() === "" || $("#newPassword").val() === "") show_notice("Please fill all the fields");
    });
    $("#passwordForm").on("submit", function (event) {
        event.preventDefault();
        changePassword(String($("#oldPassword").val()), String($("#newPassword").val()), account);
    });
    $("#change_sl_pin").on("click", change_screen_lock_pin);
    $("#save_ln_mode_btn").on("click", function () {
        localStorage.setItem("ln_mode", $("#ln_mods_select").val());
        show_toast("Language Changed Successfully.", "success");
    });
}
