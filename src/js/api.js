// Calls of the operator's Counter API and the notice dialog, shared by the
// pages. Every reply is {success, message, data}.

// Shown when a failure carries no message of the server.
var NO_SERVER_MESSAGE = "No reply from the server. Check the connection and try again.";

// The notice dialog. Server text is shown as text, never as markup.
function show_notice(message) {
    return Swal.fire({
        titleText: message === undefined || message === null ? "" : String(message),
        width: 600,
        padding: "3em",
        color: "#716add",
        background: "#ecfaec",
        backdrop: "rgba(0,0,123,0.4)",
    });
}

// The address of a GET: the JSON text of the request object, "{}" when
// empty, percent-encoded as the whole query string.
function api_get_url(path, request) {
    return API_BASE_URL + path + "?" + encodeURIComponent(JSON.stringify(request || {}));
}

function api_auth_headers() {
    return { Authorization: "Bearer " + localStorage.getItem("token") };
}

// The message of a failed call's JSON body, or undefined.
function api_error_message(xhr) {
    var body = xhr && xhr.responseJSON;
    if (body === undefined && xhr && xhr.responseText) {
        try {
            body = JSON.parse(xhr.responseText);
        } catch (e) {
            body = undefined;
        }
    }
    return body && typeof body.message === "string" ? body.message : undefined;
}

// The standard error path: the notice titled with the server's message (or a
// line of our own when there is none), then the caller's failure steps.
function api_fail(xhr, on_failure, no_reply_message) {
    var message = api_error_message(xhr);
    show_notice(message === undefined ? no_reply_message || NO_SERVER_MESSAGE : message);
    if (on_failure) on_failure(xhr, message);
}

// settings: {method, url, body, with_token, content_type, no_reply_message
// (what a call without any answer says)}; replies are handled in the order
// they arrive; no time limit, no retry.
function api_request(settings, on_success, on_failure) {
    var ajax = {
        url: settings.url,
        method: settings.method,
        dataType: "json",
        headers: settings.with_token === false ? {} : api_auth_headers(),
        success: function (reply) { if (on_success) on_success(reply); },
        error: function (xhr) { api_fail(xhr, on_failure, settings.no_reply_message); },
    };
    if (settings.content_type !== false) ajax.contentType = "application/json";
    if (settings.body !== undefined) ajax.data = JSON.stringify(settings.body);
    return $.ajax(ajax);
}

function api_get(path, request, on_success, on_failure) {
    return api_request({ method: "GET", url: api_get_url(path, request) }, on_success, on_failure);
}

function api_post(path, request, on_success, on_failure) {
    return api_request({ method: "POST", url: API_BASE_URL + path, body: request || {} }, on_success, on_failure);
}
