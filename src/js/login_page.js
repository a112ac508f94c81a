// The login page: version check, update notice, login, window icons.

import { keep_login } from "./account.js";
import { request } from "./api.js";
import { DOWNLOAD_URL } from "./installation.js";
import { lock_pin_verifier, store_lock_pin_verifier } from "./lock_pin.js";
import { show_notice, show_toast } from "./notices.js";

const VERSION_PATH = "/api/counters/get_current_version";
const LOGIN_PATH = "/api/counters/login";
const NO_SIGNAL_LINE = "Failed to fetch server version No Singnal!.";

// What the version reply asks for: null when the versions are equal,
// otherwise whether the update is compulsory.
function update_needed(server_version, running_version, is_strickt_update) {
    if (String(server_version) === String(running_version)) return null;
    return { strict: is_strickt_update === "true" };
}

// The login page runs without jQuery: it paints and takes a login with its
// own few lines.
const element = (selector) => document.querySelector(selector);

function on_click(selector, handler) {
    element(selector).addEventListener("click", handler);
}

function show_update_notice(strict) {
    element("#UpdateModalCrossButton").style.display = strict ? "none" : "";
    element(".UpdateModal").classList.add("shown");
}

function on_version_reply(reply) {
    const current = reply.data && reply.data.current_version && reply.data.current_version[0];
    if (!current) return;
    element(".server_version").textContent = String(current.version);
    __HOST__.app.getVersion().then(
        (running) => {
            element(".running_version").textContent = running;
            const update = update_needed(current.version, running, current.is_strickt_update);
            if (update) show_update_notice(update.strict);
        },
        (error) => console.error("running version unavailable:", error),
    );
}

function check_version() {
    // The one request without query, content type or token; its failures
    // are written on the page, not shown in a dialog.
    request({ method: "GET", path: VERSION_PATH, with_token: false, content_type: false, shown: false }).then(
        on_version_reply,
        (failure) => {
            element("#login_log_lbl").textContent = failure.answered ? failure.message : NO_SIGNAL_LINE;
        },
    );
}

function set_login_busy(busy) {
    element("#login_btn_loader").style.display = busy ? "flex" : "none";
    element("#login_btn").style.display = busy ? "none" : "";
}

// verifier: the screen-lock verifier of the password, being derived.
function store_login(data, verifier) {
    keep_login(data);
    return verifier.then(store_lock_pin_verifier);
}

function login() {
    set_login_busy(true);
    const password = element("#password").value;
    // The screen-lock verifier takes as long as the server's check of the
    // password: both run at once, and the verifier is kept only on success.
    const verifier = lock_pin_verifier(password);
    // A login answered with success false says nothing; any other failure
    // is shown.
    request({
        path: LOGIN_PATH,
        body: { username: element("#username").value, password },
        with_token: false,
        shown: false,
    }).then(
        (reply) => {
            show_toast((reply.message || "") + " Redirecting to game...", "success");
            store_login(reply.data || {}, verifier).then(
                () => {
                    window.location = "game.html";
                },
                (error) => {
                    console.error("screen-lock verifier not stored:", error);
                    set_login_busy(false);
                    show_notice("The login could not be completed on this terminal. Please try again.");
                },
            );
        },
        (failure) => {
            set_login_busy(false);
            if (!failure.reply) show_notice(failure.message);
        },
    );
}

// The download page opens in the system's browser, which saves what it
// downloads where the user expects and keeps one window for many presses;
// the terminal's own window stays as it is.
function open_download_page() {
    __HOST__.links.open(DOWNLOAD_URL).then((opened) => {
        if (!opened) show_notice("The download page could not be opened. Open " + DOWNLOAD_URL + " in a web browser.");
    });
}

function start_login_page() {
    on_click("#close_btn", () => __HOST__.core.invoke("close_window"));
    on_click(".minimize_window", () => __HOST__.core.invoke("minimize_window"));
    check_version();
    on_click("#login_btn", login);
    on_click("#UpdateModalCrossButton", () => element(".UpdateModal").classList.remove("shown"));
    on_click(".update_now", open_download_page);
    // Enter in a field never logs in; only the button does.
    element("#login_form").addEventListener("submit", (event) => event.preventDefault());
}

start_login_page();
