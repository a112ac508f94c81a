// The game screen's own controls and its one-second loop. Pure steps
// (countdown, barcode buffer) are plain functions; the handlers apply them.

var DEFAULT_CHART = "full_chart";
var BET_BTN_VAL = 0;
var isScreenLock = false;
var GAME_LOOP_TIMER = null;
var default_info_page = "my_recodes";

var COUNTDOWN_RED = "#b91c1c";
var COUNTDOWN_GREEN = "#15803d";
var RESULTS_REFRESH_DELAY_MS = 3000;
var BARCODE_RESET_MS = 300;

var host_sql = window.__HOST__ ? __HOST__.sql : null;
var host_store_load = window.__HOST__ && __HOST__.store ? __HOST__.store.load : null;

// ---- countdown ----

// Reads "m:ss" (a part that cannot be read counts as 0) and steps it down by
// one second; at 0:00 it stays there and reports at_zero.
function step_countdown(text) {
    var parts = String(text).split(":");
    var minutes = parseInt(parts[0], 10);
    var seconds = parseInt(parts[1], 10);
    if (!(minutes >= 0)) minutes = 0;
    if (!(seconds >= 0)) seconds = 0;
    var at_zero = false;
    if (seconds > 0) {
        seconds -= 1;
    } else if (minutes > 0) {
        minutes -= 1;
        seconds = 59;
    } else {
        at_zero = true;
    }
    return { minutes: minutes, seconds: seconds, at_zero: at_zero };
}

function pad_two(number) {
    return (number < 10 ? "0" : "") + number;
}

function format_countdown(minutes, seconds) {
    return pad_two(minutes) + ":" + pad_two(seconds);
}

function countdown_colour(minutes, bet_lock) {
    return minutes < bet_lock ? COUNTDOWN_RED : COUNTDOWN_GREEN;
}

function indian_clock_text(now) {
    return now.toLocaleString("en-IN", { timeZone: "Asia/Kolkata", dateStyle: "short", timeStyle: "medium" });
}

// The results refresh at 00:00 is scheduled once per draw: the key is the
// current entry's id and end, so every draw that runs out brings its result
// in (three seconds later, when the server has declared it), and a draw held
// at 00:00 for minutes does not ask again on every tick.
var results_refresh_done_for = null;

function current_draw_key() {
    var $current = $(".bazar_time_select_list .game_time_select_element.current_game").first();
    return $current.attr("data-game_id") + "@" + $current.attr("data-round_end");
}

function schedule_results_refresh() {
    var key = current_draw_key();
    if (results_refresh_done_for === key) return;
    results_refresh_done_for = key;
    setTimeout(sync_last4_result, RESULTS_REFRESH_DELAY_MS);
}

function game_tick() {
    var $countdown = $(".current_time");
    if (is_current_game()) {
        var step = step_countdown($countdown.text());
        if (step.at_zero) schedule_results_refresh();
        $countdown.css("color", countdown_colour(step.minutes, CURRENT_BET_LOCK));
        $countdown.text(format_countdown(step.minutes, step.seconds));
        update_game_time_list();
        hide_jodi_dynamically();
    } else {
        $countdown.text("NO GAME").css("color", COUNTDOWN_RED);
    }
    $(".current_date_time").text(indian_clock_text(new Date()));
}

// ---- amount buttons ----

function set_bet_amount(value, $highlight, active_class) {
    BET_BTN_VAL = value;
    $(".bet_amount").removeClass("button-coin-active button-coin-c-active");
    $highlight.addClass(active_class);
    $(document).trigger("bet_amount_change");
}

function on_amount_button() {
    var $button = $(this);
    var role = $button.attr("data-sp");
    if (role === "custom_amount") {
        $("#custom_bet_modal").removeClass("hidden");
        $("#custom_amount").trigger("focus");
    } else if (role === "delete_amount") {
        set_bet_amount(-1, $button, "button-coin-active");
    } else {
        set_bet_amount(parseFloat($button.text()), $button, "button-coin-active");
    }
    playSound("bid_value_change");
}

function on_set_custom_amount() {
    var typed = $("#custom_amount").val();
    $(".custom_bet_button").text(typed);
    $("#custom_bet_modal").addClass("hidden");
    set_bet_amount(typed === "" ? 0 : parseFloat(typed), $(".custom_bet_button"), "button-coin-c-active");
}

// ---- sound switch ----

// jQuery 2 cannot change the classes of SVG elements; classList can.
function show_icon(selector, shown) {
    document.querySelectorAll(selector).forEach(function (icon) { icon.classList.toggle("hidden", !shown); });
}

function show_volume_icon() {
    show_icon(".volume_toggle .volume_on_icon", is_sound_on);
    show_icon(".volume_toggle .volume_off_icon", !is_sound_on);
}

function on_volume_toggle() {
    is_sound_on = !is_sound_on;
    localStorage.setItem("sound_on", is_sound_on ? "on" : "off");
    show_volume_icon();
}

// ---- screen lock ----

var UI_LOCK_STYLE_ID = "ui_lock_style";

function add_ui_lock_style() {
    if (document.getElementById(UI_LOCK_STYLE_ID)) return;
    var style = document.createElement("style");
    style.id = UI_LOCK_STYLE_ID;
    style.textContent =
        "body.ui-locked * { pointer-events: none !important; user-select: none !important; cursor: not-allowed !important; }\n" +
        "body.ui-locked .screen_lock, body.ui-locked .screen_lock *, " +
        "body.ui-locked .swal2-container, body.ui-locked .swal2-container * " +
        "{ pointer-events: auto !important; cursor: default !important; }\n" +
        "body.ui-locked .swal2-container input { user-select: text !important; }\n" +
        // The whole screen is dimmed but the lock button, so a locked terminal looks locked.
        "body.ui-locked::after { content: ''; position: fixed; inset: 0; background: rgba(15, 23, 42, 0.6); z-index: 1000; }\n" +
        "body.ui-locked .screen_lock { position: relative; z-index: 1001; }";
    document.head.appendChild(style);
}

function toggleUILock(locked) {
    add_ui_lock_style();
    $("body").toggleClass("ui-locked", locked);
    if (locked && document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
}

function show_lock_icon() {
    show_icon(".screen_lock .lock_open_icon", !isScreenLock);
    show_icon(".screen_lock .lock_closed_icon", isScreenLock);
}

function apply_screen_lock(locked) {
    isScreenLock = locked;
    show_lock_icon();
    toggleUILock(locked);
}

function screen_locked() {
    return isScreenLock;
}

// While the screen is locked, keys reach only a dialog (the unlock dialog):
// no field takes them, no focus moves, no button is pressed, nothing is
// claimed. Installed once, ahead of every other key handler.
function guard_keys_while_locked(event) {
    if (!isScreenLock) return;
    if (event.target && event.target.closest && event.target.closest(".swal2-container")) return;
    event.preventDefault();
    event.stopImmediatePropagation();
}

function bind_key_guard() {
    ["keydown", "keypress", "keyup"].forEach(function (type) {
        document.addEventListener(type, guard_keys_while_locked, true);
    });
}

// Asks for the password; resolves true once it passes the check, false when
// the dialog is cancelled or closed.
function verifyPassword() {
    return Swal.fire({
        title: "Enter Password",
        input: "password",
        inputLabel: "Please confirm your password",
        inputPlaceholder: "Password",
        inputAttributes: { autocapitalize: "off", autocorrect: "off" },
        showCancelButton: true,
        confirmButtonText: "Verify",
        showLoaderOnConfirm: true,
        allowOutsideClick: function () { return !Swal.isLoading(); },
        preConfirm: function (text) {
            return sl_pin_check(text).then(function (ok) {
                if (!ok) Swal.showValidationMessage("Incorrect password");
                return ok;
            });
        },
    }).then(function (outcome) { return outcome.isConfirmed === true && outcome.value === true; });
}

function on_screen_lock_press() {
    verifyPassword().then(function (passed) {
        if (!passed) return;
        apply_screen_lock(!isScreenLock);
        localStorage.setItem("ss_lock", isScreenLock ? "on" : "off");
    });
}

// ---- barcode capture ----

// A scanner types its code and Enter, each key within SCAN_KEY_GAP_MS of the
// last. Keys typed into an editable field belong to that field: the capture
// collects only keys that reach no field, and the claim box claims what it
// holds.
var SCAN_KEY_GAP_MS = 60;

var barcode_buffer = "";
var barcode_reset_timer = null;

function is_editable_field(element) {
    if (!element || !element.tagName) return false;
    var tag = element.tagName.toLowerCase();
    return tag === "input" || tag === "textarea" || tag === "select" || element.isContentEditable;
}

function on_barcode_key(event) {
    clearTimeout(barcode_reset_timer);
    if (event.target && event.target.id === "barcode_claim") {
        barcode_buffer = "";
        if (event.which === 13) claim_from_claim_box();
        return;
    }
    if (is_editable_field(event.target) || screen_locked()) {
        barcode_buffer = "";
        return;
    }
    if (event.which === 13) {
        var code = ticket_id_of_code(barcode_buffer, true);
        barcode_buffer = "";
        if (code !== "") claim_win(code);
        return;
    }
    barcode_buffer += String.fromCharCode(event.which);
    barcode_reset_timer = setTimeout(function () { barcode_buffer = ""; }, BARCODE_RESET_MS);
}

// Whether the claim box's text came in as one scan: typed into an empty box
// with every key hard on the last, and not edited since.
var claim_box_scan = { whole: false, last_key_at: 0 };

function track_claim_box_input(event) {
    var input = event.originalEvent || event;
    var now = performance.now();
    var text = String($("#barcode_claim").val());
    if (input.inputType === "insertText" && text.length === 1) {
        claim_box_scan = { whole: true, last_key_at: now };
    } else if (input.inputType === "insertText" && now - claim_box_scan.last_key_at <= SCAN_KEY_GAP_MS) {
        claim_box_scan.last_key_at = now;
    } else {
        claim_box_scan.whole = false;
    }
}

function claim_from_claim_box() {
    playSound("clear_claim_sound");
    var code = ticket_id_of_code($("#barcode_claim").val(), claim_box_scan.whole);
    if (code === "") {
        show_notice("Please enter barcode");
        return;
    }
    claim_win(code);
}

// ---- Clear ----

function on_clear_press() {
    if (bets_locked()) return;
    Swal.fire({
        title: "Are You sure You want to clear ?",
        icon: "warning",
        showCancelButton: true,
        confirmButtonText: "Yes",
        cancelButtonText: "No",
        confirmButtonColor: "#d33",
        cancelButtonColor: "#3085d6",
        background: "#ecfaec",
    }).then(function (outcome) {
        // A placement started meanwhile owns the rows until it is settled.
        if (!outcome.isConfirmed || bets_locked()) return;
        if (parseFloat($("#play_balance").text()) > 0) {
            clear_chart_table();
            playSound("clear_claim_sound");
        } else {
            Swal.fire({
                titleText: "Please enter bet",
                showConfirmButton: false,
                width: 600,
                padding: "3em",
                color: "#716add",
                background: "#ecfaec",
                backdrop: "rgba(0,0,123,0.4)",
            });
        }
    });
}

// ---- information view ----

function show_info_view() {
    $("#info_div").removeClass("hidden");
    $("#game_div").hide();
    var table = $("#example");
    if (table.length && $.fn.dataTable && $.fn.dataTable.isDataTable(table)) table.DataTable().ajax.reload(null, false);
}

function hide_info_view() {
    $("#info_div").addClass("hidden");
    $("#game_div").show();
}

// Only the last page asked for fills the view; a page that does not exist
// (the start page comes back for it) is not put on screen.
var info_page_request = 0;

function load_info_page(page_name, title) {
    var request = ++info_page_request;
    $.ajax({ url: "./info_pages/" + page_name + ".html", dataType: "html" }).then(function (html) {
        if (request !== info_page_request) return;
        if ($($.parseHTML(String(html))).filter(".info_page").length !== 1) {
            console.warn("no account page " + page_name);
            return;
        }
        $("#info_container_div").html(html);
        $(".current_page").text(title);
        onPageLoad(page_name);
    }, function (failed) {
        console.warn("account page " + page_name + " not loaded:", failed.statusText);
    });
}

function on_info_menu_entry() {
    var $entry = $(this);
    $(".info_nenu_button").removeClass("info_nenu_button-active");
    $entry.addClass("info_nenu_button-active");
    load_info_page($entry.attr("data-page"), $.trim($entry.text()));
}

// ---- Re Print ----

function on_re_print() {
    var ticket_id = $("#re_print_ticket").attr("data-ticket-id");
    if (!ticket_id) return;
    getTicketData(ticket_id).then(function (ticketData) {
        if (!ticketData) {
            show_notice("Ticket " + ticket_id + " is not in this terminal's store: it was not placed from here, " +
                "so it cannot be printed here.");
            return;
        }
        show_toast("Printing ticket " + ticket_id + "...", "info");
        return print_ticket(ticket_id, ticketData).then(function (printed) {
            if (printed) show_toast("Ticket " + ticket_id + " printed.", "success");
        });
    });
}

// ---- modal rule ----

// A modal closes on a click outside its body, on its Cancel (or No) button
// and on Escape.
function bind_modal_rule() {
    $(".custome_modal").off("click.modal").on("click.modal", function (event) {
        if (event.target === this) $(this).addClass("hidden");
    });
    $(".custome_modal .modal_body_custom").off("click.modal").on("click.modal", function (event) {
        event.stopPropagation();
        if ($(event.target).hasClass("modal_cancel")) $(this).closest(".custome_modal").addClass("hidden");
    });
    $(document).off("keydown.modal").on("keydown.modal", function (event) {
        if (event.key === "Escape" && !Swal.isVisible()) $(".custome_modal").not(".hidden").addClass("hidden");
    });
}

// ---- start-up ----

function game_start_up() {
    // Sound switch and screen lock as the last session left them.
    is_sound_on = localStorage.getItem("sound_on") !== "off";
    show_volume_icon();
    var lock = localStorage.getItem("ss_lock");
    apply_screen_lock(lock !== null && lock !== "off");
    pace_message_box();
    $(".volume_toggle").off("click").on("click", on_volume_toggle);
    $(".screen_lock").off("click").on("click", on_screen_lock_press);
    // The default chart (no sound for the first one) and the chart strip.
    load_chart_page(DEFAULT_CHART, false);
    readCharts(DEFAULT_CHART);
    bind_chart_strip();
    $(".info_button").off("click").on("click", show_info_view);
    $(".info-close").off("click").on("click", hide_info_view);
    load_info_page(default_info_page, "My Records");
    $('.info_nenu_button[data-page="' + default_info_page + '"]').addClass("info_nenu_button-active");
    $(".info_nenu_button").off("click").on("click", on_info_menu_entry);
    $(".bet_amount").off("click").on("click", on_amount_button);
    $("#set_custom_amount").off("click").on("click", on_set_custom_amount);
    $(".arro_close").hide();
    bind_market_switch();
    $(".close_application").off("click").on("click", function () { window.location.href = "index.html"; });
    bind_modal_rule();
    $("#clear_all_btn").off("click").on("click", on_clear_press);
    bind_draw_selection();
    $("#bet_pace_btn").off("click").on("click", place_bet);
    bind_bet_lock();
    var user_name = localStorage.getItem("user_name") || "";
    $("#user_name_display").text(user_name).attr("title", user_name);
    // Start-up requests, each without waiting for the others.
    sync_balance();
    sync_total_claim();
    load_markets();
    load_default_bazar();
    sync_message_box();
    get_mobiles_users().catch(function () {});
    speakText("Wellcome to Vantoria");
    open_live_channel();
    bind_key_guard();
    $(document).off("keypress.barcode").on("keypress.barcode", on_barcode_key);
    $("#claim_win").off("click").on("click", claim_from_claim_box);
    $("#barcode_claim").off("input.scan").on("input.scan", track_claim_box_input);
    initGlobalSearch();
    GAME_LOOP_TIMER = setInterval(game_tick, 1000);
    $("#re_print_ticket").off("click").on("click", on_re_print);
    // Bets kept from an earlier run count again, and a placement left
    // unanswered by it is sent again before anything else is placed.
    update_play_blance();
    resume_kept_placement();
}

$(document).on("ready", game_start_up);
