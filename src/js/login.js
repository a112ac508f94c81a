// The login page: version check, update notice, login, window icons.

var VERSION_PATH = "/api/counters/get_current_version";
var LOGIN_PATH = "/api/counters/login";
var NO_SIGNAL_LINE = "Failed to fetch server version No Singnal!.";

// What the version reply asks for: null when the versions are equal,
// otherwise whether the update is compulsory.
function update_needed(server_version, running_version, is_strickt_update) {
    if (String(server_version) === String(running_version)) return null;
    return { strict: is_strickt_update === "true" };
}

// The local-storage entries a successful login writes (sl_pin aside).
function login_storage_entries(data) {
    var entries = { token: String(data.token) };
    var user = data.user || {};
    Object.keys(user).forEach(function (field) {
        var value = user[field];
        entries["user_" + field] = value !== null && typeof value === "object" ? JSON.stringify(value) : String(value);
    });
    return entries;
}

function show_update_notice(strict) {
    $("#UpdateModalCrossButton").toggle(!strict);
    $(".UpdateModal").addClass("shown");
}

function on_version_reply(reply) {
    if (!reply || reply.success !== true) {
        $("#login_log_lbl").text(reply && reply.message !== undefined ? String(reply.message) : "");
        return;
    }
    var current = reply.data && reply.data.current_version && reply.data.current_version[0];
    if (!current) return;
    $(".server_version").text(String(current.version));
    __HOST__.app.getVersion().then(function (running) {
        $(".running_version").text(running);
        var update = update_needed(current.version, running, current.is_strickt_update);
        if (update) show_update_notice(update.strict);
    }, function (error) {
        console.error("running version unavailable:", error);
    });
}

function check_version() {
    // The one request without query, content type or token.
    api_call({ method: "GET", url: API_BASE_URL + VERSION_PATH, with_token: false, content_type: false })
        .then(on_version_reply, function () { $("#login_log_lbl").text(NO_SIGNAL_LINE); });
}

function set_login_busy(busy) {
    $("#login_btn_loader").css("display", busy ? "flex" : "none");
    $("#login_btn").css("display", busy ? "none" : "");
}

// verifier: the screen-lock verifier of the password, being derived.
function store_login(data, verifier) {
    var entries = login_storage_entries(data);
    Object.keys(entries).forEach(function (key) { localStorage.setItem(key, entries[key]); });
    return verifier.then(sl_pin_store);
}

function login() {
    set_login_busy(true);
    var password = $("#password").val();
    // The screen-lock verifier takes as long as the server's check of the
    // password: both run at once, and the verifier is kept only on success.
    var verifier = sl_pin_verifier(password);
    api_request({
        method: "POST",
        url: API_BASE_URL + LOGIN_PATH,
        body: { username: $("#username").val(), password: password },
        with_token: false,
    }, function (reply) {
        if (!reply || reply.success !== true) {
            set_login_busy(false);
            return;
        }
        SnackBar({ message: (reply.message || "") + " Redirecting to game...", status: "success", position: "tr" });
        store_login(reply.data || {}, verifier).then(function () {
            window.location = "game.html";
        }, function (error) {
            console.error("screen-lock verifier not stored:", error);
            set_login_busy(false);
            show_notice("The login could not be completed on this terminal. Please try again.");
        });
    }, function () {
        set_login_busy(false);
    });
}

$(document).on("ready", function () {
    $("#close_btn").on("click", function () { __HOST__.core.invoke("close_window"); });
    $(".minimize_window").on("click", function () { __HOST__.core.invoke("minimize_window"); });
    check_version();
    $("#login_btn").on("click", login);
    $("#UpdateModalCrossButton").on("click", function () { $(".UpdateModal").removeClass("shown"); });
    $(".update_now").on("click", function () { window.open(DOWNLOAD_URL, "_blank"); });
    // Enter in a field never logs in; only the button does.
    $("#login_form").on("submit", function (event) { event.preventDefault(); });
});
