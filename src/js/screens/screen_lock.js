// The screen lock: a locked terminal takes no click and no key but on the
// lock button and its password dialog; locking and unlocking both ask for
// the password.

import { check_lock_pin } from "../lock_pin.js";

const LOCK_KEY = "ss_lock";
const LOCK_STYLE_ID = "ui_lock_style";

let locked = false;

export function screen_locked() {
    return locked;
}

function add_lock_style() {
    if (document.getElementById(LOCK_STYLE_ID)) return;
    const style = document.createElement("style");
    style.id = LOCK_STYLE_ID;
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

// jQuery 2 cannot change the classes of SVG elements; classList can.
export function show_icon(selector, shown) {
    document.querySelectorAll(selector).forEach((icon) => icon.classList.toggle("hidden", !shown));
}

function apply_screen_lock(lock) {
    locked = lock;
    show_icon(".screen_lock .lock_open_icon", !locked);
    show_icon(".screen_lock .lock_closed_icon", locked);
    add_lock_style();
    $("body").toggleClass("ui-locked", locked);
    if (locked && document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
}

// While the screen is locked, keys reach only a dialog (the unlock dialog):
// no field takes them, no focus moves, no button is pressed, nothing is
// claimed. Installed once, ahead of every other key handler.
function guard_keys_while_locked(event) {
    if (!locked) return;
    if (event.target && event.target.closest && event.target.closest(".swal2-container")) return;
    event.preventDefault();
    event.stopImmediatePropagation();
}

// Asks for the password; resolves true once it passes the check, false when
// the dialog is cancelled or closed.
function verify_password() {
    return Swal.fire({
        title: "Enter Password",
        input: "password",
        inputLabel: "Please confirm your password",
        inputPlaceholder: "Password",
        inputAttributes: { autocapitalize: "off", autocorrect: "off" },
        showCancelButton: true,
        confirmButtonText: "Verify",
        showLoaderOnConfirm: true,
        allowOutsideClick: () => !Swal.isLoading(),
        preConfirm: (text) =>
            check_lock_pin(text).then((ok) => {
                if (!ok) Swal.showValidationMessage("Incorrect password");
                return ok;
            }),
    }).then((outcome) => outcome.isConfirmed === true && outcome.value === true);
}

function on_screen_lock_press() {
    verify_password().then((passed) => {
        if (!passed) return;
        apply_screen_lock(!locked);
        localStorage.setItem(LOCK_KEY, locked ? "on" : "off");
    });
}

// The lock as the last session left it, the button and the key guard.
export function bind_screen_lock() {
    const kept = localStorage.getItem(LOCK_KEY);
    apply_screen_lock(kept !== null && kept !== "off");
    $(".screen_lock").off("click").on("click", on_screen_lock_press);
    ["keydown", "keypress", "keyup"].forEach((type) => document.addEventListener(type, guard_keys_while_locked, true));
}
