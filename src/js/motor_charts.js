// The SP and MP motors: the chosen digits stand for every pane made only of
// them. Each click rebuilds the motor's rows at the amount selected now, as
// one burst (the old rows out, the new ones in), so rebuilds never mix
// however fast the clicks come; the motor keys keep its digits and total.

function motor_key(pane_type) {
    return "motor_" + pane_type;
}

function motor_total_key(pane_type) {
    return "motor_value_" + pane_type;
}

// A motor pane is never deleted by the Delete button: it is priced at 0.
function motor_amount_per_pane() {
    return BET_BTN_VAL > 0 ? round_amount(BET_BTN_VAL) : 0;
}

function show_motor(root, digits, count, total) {
    $(root).find(".motor_text_sp").text(digits);
    $(root).find(".total_number_in_motor").text(String(count));
    $(root).find(".total_bet_amount_motor").text(format_amount(total));
    root.querySelectorAll(".button-motor").forEach(function (button) {
        button.classList.toggle("button-motor-active", digits.indexOf(button.getAttribute("data-digit")) >= 0);
    });
}

function rebuild_motor(root, pane_type, digits) {
    var chart_name = motor_chart(pane_type);
    localStorage.setItem(motor_key(pane_type), digits);
    var panes = motor_panes(pane_type, digits);
    var amount = motor_amount_per_pane();
    var total = round_amount(panes.length * amount);
    var statements = [["DELETE FROM charts WHERE chart_name = $1;", [chart_name]]];
    panes.forEach(function (pane) { statements.push(insert_statement(chart_name, pane, amount)); });
    apply_pending_burst(chart_name, statements);
    localStorage.setItem(motor_total_key(pane_type), String(total));
    show_motor(root, digits, panes.length, total);
    $(root).find(".error_message").text(digits.length < MOTOR_MIN_DIGITS ? "Please select at least 4 digit" : "");
}

// A new amount re-prices the motor shown; a motor left on screen earlier
// keeps its rows and its total, which always match.
function on_motor_amount_change(pane_type) {
    var root = chart_root(motor_chart(pane_type));
    if (!root) return;
    var count = Number($(root).find(".total_number_in_motor").text()) || 0;
    var amount = motor_amount_per_pane();
    var total = round_amount(count * amount);
    $(root).find(".total_bet_amount_motor").text(format_amount(total));
    localStorage.setItem(motor_total_key(pane_type), String(total));
    motor_update(motor_chart(pane_type), amount);
}

function initMotorPane(pane_type) {
    var root = chart_root(motor_chart(pane_type));
    if (!root) return;
    $(document).off("bet_amount_change.motor").on("bet_amount_change.motor", function () { on_motor_amount_change(pane_type); });
    $(root).on("click", ".button-motor", function () {
        var digits = localStorage.getItem(motor_key(pane_type)) || "";
        rebuild_motor(root, pane_type, toggle_motor_digit(digits, this.getAttribute("data-digit")));
        playSound("bet_place_sound");
    });
    var saved = localStorage.getItem(motor_key(pane_type)) || "";
    if (!saved) return;
    show_motor(root, saved, motor_panes(pane_type, saved).length, 0);
    sum_motor(pane_type).then(function (total) {
        $(root).find(".total_bet_amount_motor").text(format_amount(total));
        localStorage.setItem(motor_total_key(pane_type), String(total));
    });
}
