// Calls of the operator's Counter API and the notice dialog, shared by the
// pages. Every reply is {success, message, data}.
//
// Every call has a time limit: past it the call counts as unanswered and
// nothing waits on it any longer. A money action (a placement, a claim, a
// transfer, a conversion, a withdrawal request, a mobile user's balance)
// carries a request key made when the counter acts, as the last field of its
// body; while no answer arrives it is sent again with the same key, and the
// server answers a repeated key with its first answer instead of moving the
// money again.

// Shown when a failure carries no message of the server.
var NO_SERVER_MESSAGE = "No reply from the server. Check the connection and try again.";
// Shown when a money action of the account pages got no answer.
var MONEY_ACTION_NO_REPLY = "No answer from the server: it is not known whether this was done. " +
    "Check the connection and send it again unchanged: it will not be done twice.";
// Shown when the server answered a refusal without a sentence.
var REFUSED_WITHOUT_REASON = "The server refused this without giving a reason.";

var READ_TIME_LIMIT_MS = 10000;
var MONEY_TIME_LIMIT_MS = 15000;
// The waits before the second, third and fourth send of an unanswered money
// action: about half a minute in all.
var MONEY_RESEND_DELAYS_MS = [2000, 8000, 20000];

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

// No answer of the server reached us: no connection, the time limit, or a
// gateway in between that could not reach it. Only these are sent again.
function api_unanswered(xhr) {
    var status = xhr ? xhr.status : 0;
    return status === 0 || status === 502 || status === 503 || status === 504;
}

// What a failed call leaves: the request, the server's sentence (undefined
// when it sent none) and whether the server answered at all.
function api_failure(xhr) {
    return { xhr: xhr, message: api_error_message(xhr), answered: !api_unanswered(xhr) };
}

// The sentence that tells the counter why a call failed.
function failure_sentence(failure, no_reply_message) {
    if (failure.message !== undefined) return failure.message;
    return failure.answered ? REFUSED_WITHOUT_REASON : no_reply_message || NO_SERVER_MESSAGE;
}

// The one call of the pages. settings: {method, url, body (an object) or
// body_text (its exact JSON text), with_token, content_type, time_limit_ms}.
// Resolves with the reply of a 2xx answer; rejects with api_failure().
// Replies are handled in the order they arrive.
function api_call(settings) {
    return new Promise(function (resolve, reject) {
        var ajax = {
            url: settings.url,
            method: settings.method,
            dataType: "json",
            timeout: settings.time_limit_ms || READ_TIME_LIMIT_MS,
            headers: settings.with_token === false ? {} : api_auth_headers(),
            success: resolve,
            error: function (xhr) { reject(api_failure(xhr)); },
        };
        if (settings.content_type !== false) ajax.contentType = "application/json";
        if (settings.body_text !== undefined) ajax.data = settings.body_text;
        else if (settings.body !== undefined) ajax.data = JSON.stringify(settings.body);
        $.ajax(ajax);
    });
}

// A call with the standard failure steps: the notice titled with the
// server's message (or a line of our own, no_reply_message when there was no
// answer), then the caller's own steps. Resolves with the reply, or with
// nothing once a failure has been shown.
function api_request(settings, on_success, on_failure) {
    return api_call(settings).then(function (reply) {
        if (on_success) on_success(reply);
        return reply;
    }, function (failure) {
        show_notice(failure_sentence(failure, settings.no_reply_message));
        if (on_failure) on_failure(failure.xhr, failure.message);
    });
}

function api_get(path, request, on_success, on_failure) {
    return api_request({ method: "GET", url: api_get_url(path, request) }, on_success, on_failure);
}

function api_post(path, request, on_success, on_failure) {
    return api_request({ method: "POST", url: API_BASE_URL + path, body: request || {} }, on_success, on_failure);
}

// ---- money actions ----

function new_request_key() {
    return crypto.randomUUID();
}

// The exact text sent for a money action: its fields, then its key.
function keyed_body_text(body, request_key) {
    var keyed = {};
    Object.keys(body).forEach(function (field) { keyed[field] = body[field]; });
    keyed.request_key = request_key;
    return JSON.stringify(keyed);
}

function wait_ms(duration_ms) {
    return new Promise(function (resolve) { setTimeout(resolve, duration_ms); });
}

// Tells the counter that an action had no answer and goes out again.
function show_resend_toast(send_number, sends) {
    SnackBar({
        message: "No answer from the server yet: sending again (" + send_number + " of " + sends + ")...",
        status: "info",
        position: "tr",
    });
}

// Sends a keyed money action until the server answers, at most
// MONEY_RESEND_DELAYS_MS.length + 1 times, always the same text.
// on_resend(send_number, sends) runs before each further send. Resolves with
// the reply of a 2xx answer; rejects with the failure of the last send.
function send_money_action(path, body_text, on_resend) {
    var sends = MONEY_RESEND_DELAYS_MS.length + 1;
    var send = function (send_number) {
        return api_call({ method: "POST", url: API_BASE_URL + path, body_text: body_text, time_limit_ms: MONEY_TIME_LIMIT_MS })
            .catch(function (failure) {
                if (failure.answered || send_number === sends) throw failure;
                (on_resend || show_resend_toast)(send_number + 1, sends);
                return wait_ms(MONEY_RESEND_DELAYS_MS[send_number - 1]).then(function () { return send(send_number + 1); });
            });
    };
    return send(1);
}

// The key of each kind of money action whose last send got no answer. The
// same request sent again takes the same key, so the server applies it at
// most once however often the counter presses; any answer ends it.
var unanswered_money_actions = {};

function money_action_key(action, request_text) {
    var open = unanswered_money_actions[action];
    if (open && open.request_text === request_text) return open.key;
    var key = new_request_key();
    unanswered_money_actions[action] = { request_text: request_text, key: key };
    return key;
}

// A money action of the account pages or a claim: action names its kind,
// body is the request without its key. Resolves with the reply; rejects
// with the failure.
function run_money_action(action, path, body) {
    var request_text = JSON.stringify(body);
    var key = money_action_key(action, request_text);
    return send_money_action(path, keyed_body_text(body, key)).then(function (reply) {
        delete unanswered_money_actions[action];
        return reply;
    }, function (failure) {
        if (failure.answered) delete unanswered_money_actions[action];
        throw failure;
    });
}
