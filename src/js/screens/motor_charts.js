// The SP and MP motors: the chosen digits stand for every pane made only of
// them. Each click rebuilds the motor's rows at the amount selected now, as
// one change (the old rows out, the new ones in, the digits kept), so
// rebuilds never mix however fast the clicks come.

import { chart_root, show_rows_then_bind } from "./cell_charts.js";
import { amount_changed, selected_bet_amount } from "./amount_buttons.js";
import { change_pending, motor_digits, rows_of_chart } from "../pending_bets.js";
import { play_sound } from "../sound.js";
import { rupees_text } from "../rules/amounts.js";
import { chart_entry } from "../rules/chart_catalogue.js";
import { MOTOR_MIN_DIGITS, motor_panes, toggle_motor_digit } from "../rules/chart_rules.js";

const MOTOR_DIGITS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"];
// A colon and seven non-breaking spaces between a line's label and value.
const VALUE_GAP = ":" + "\u00a0".repeat(7);

function motor_info_line(label, value_class, first_value) {
    const $value = $("<span></span>").addClass(value_class).text(first_value);
    return $('<div class="motor_info_line"></div>').append(
        $("<span></span>").text(label),
        $("<span></span>").append(document.createTextNode(VALUE_GAP), $value),
    );
}

// The page of a motor chart (both kinds alike): its digit buttons, the
// motor's lines and the message area.
export function motor_chart_markup(chart_name) {
    const $digits = $('<div class="motor_digits"></div>').append(
        MOTOR_DIGITS.map((digit) =>
            $('<button type="button" class="button-motor"></button>').attr("data-digit", digit).text(digit),
        ),
    );
    const $info = $('<div class="motor_info bg-slate-300"></div>').append(
        motor_info_line("Motor", "motor_text_sp", ""),
        motor_info_line("Total Number In Motor", "total_number_in_motor", "0"),
        motor_info_line("Bet Amount", "total_bet_amount_motor", "0"),
    );
    return $('<div class="chart_page motor_chart_page"></div>')
        .attr("data-chart", chart_name)
        .append('<div class="motor_title bg-gray-500">SELECT MOTOR NUMBER</div>', $digits, $info)
        .append('<div class="error_message"></div>')[0];
}

// A motor pane is never deleted by the Delete button: it is priced at 0.
function amount_per_pane() {
    return Math.max(0, selected_bet_amount());
}

function motor_total(chart_name) {
    return rows_of_chart(chart_name).reduce((sum, row) => sum + row.amount, 0);
}

function show_motor(root, chart_name, kind) {
    const digits = motor_digits(kind);
    $(root).find(".motor_text_sp").text(digits);
    $(root)
        .find(".total_number_in_motor")
        .text(String(motor_panes(kind, digits).length));
    $(root)
        .find(".total_bet_amount_motor")
        .text(rupees_text(motor_total(chart_name)));
    root.querySelectorAll(".button-motor").forEach((button) => {
        button.classList.toggle("button-motor-active", digits.indexOf(button.getAttribute("data-digit")) >= 0);
    });
}

function rebuild_motor(root, chart_name, kind, digits) {
    const amount = amount_per_pane();
    change_pending(chart_name, [
        { clear_chart: chart_name },
        { motor: kind, digits },
        ...motor_panes(kind, digits).map((pane) => ({ set: { chart_name, b_number: pane, amount } })),
    ]);
    show_motor(root, chart_name, kind);
    $(root)
        .find(".error_message")
        .text(digits.length < MOTOR_MIN_DIGITS ? "Please select at least 4 digit" : "");
}

// A new amount re-prices the motor shown.
function reprice_motor(chart_name, kind) {
    const root = chart_root(chart_name);
    if (!root) return;
    const amount = amount_per_pane();
    change_pending(
        chart_name,
        rows_of_chart(chart_name).map((row) => ({ set: { ...row, amount } })),
    );
    show_motor(root, chart_name, kind);
}

let shown_motor = null;

amount_changed.listen(() => {
    if (shown_motor) reprice_motor(shown_motor.chart_name, shown_motor.kind);
});

export function set_up_motor_chart(chart_name) {
    const root = chart_root(chart_name);
    if (!root) return;
    const kind = chart_entry(chart_name).motor;
    shown_motor = { chart_name, kind };
    show_rows_then_bind(
        root,
        chart_name,
        () => show_motor(root, chart_name, kind),
        () => {
            $(root).on("click", ".button-motor", function () {
                rebuild_motor(
                    root,
                    chart_name,
                    kind,
                    toggle_motor_digit(motor_digits(kind), this.getAttribute("data-digit")),
                );
                play_sound("bet_place_sound");
            });
        },
    );
}
