// The one request path of the pages, to the operator's Counter API. Every
// reply is {success, message, data}.
//
// request() resolves with the reply when the server did what was asked. On a
// refusal (an error status, or success false) or no answer, it shows the
// server's sentence (or ours) and rejects with a RequestFailure; a caller
// that tells the counter in its own way asks for shown: false.
//
// Every call has a time limit: past it the call counts as unanswered. A
// money action (a placement, a claim, a transfer, a conversion, a withdrawal
// request, a mobile user's action) carries a request key made when the
// counter acts, as the last field of its body; while no answer arrives it is
// sent again with the same text, and the server answers a repeated key with
// its first answer instead of moving the money again.

import { API_BASE_URL } from "./installation.js";
import { take_server_date } from "./clock.js";
import { session_token } from "./account.js";
import { show_notice, show_toast } from "./notices.js";

// Shown when a failure carries no message of the server.
const NO_SERVER_MESSAGE = "No reply from the server. Check the connection and try again.";
// Shown when a money action got no answer.
const MONEY_ACTION_NO_REPLY =
    "No answer from the server: it is not known whether this was done. " +
    "Check the connection and send it again unchanged: it will not be done twice.";
// Shown when the server answered a refusal without a sentence.
export const REFUSED_WITHOUT_REASON = "The server refused this without giving a reason.";

const READ_TIME_LIMIT_MS = 10000;
const MONEY_TIME_LIMIT_MS = 15000;
// The waits before the second, third and fourth send of an unanswered money
// action: about half a minute in all.
const MONEY_RESEND_DELAYS_MS = [2000, 8000, 20000];

// Why a request did not do what was asked: message is the sentence for the
// counter; answered tells a refusal from no answer at all; reply is the
// answer's body when the server answered success false.
class RequestFailure extends Error {
    constructor(message, answered, reply) {
        super(message);
        this.answered = answered;
        this.reply = reply;
    }
}

// The address of a GET: the JSON text of the query object, percent-encoded
// as the whole query string.
export function api_url(path, query) {
    const url = API_BASE_URL + path;
    return query === undefined ? url : url + "?" + encodeURIComponent(JSON.stringify(query));
}

function parsed_json(text) {
    try {
        return JSON.parse(text);
    } catch {
        return undefined;
    }
}

// No answer of the server reached us: no connection, the time limit, or a
// gateway in between that could not reach it. Only these are sent again.
function unanswered(status) {
    return status === 502 || status === 503 || status === 504;
}

// The reply of an answer with a JSON body and a 2xx status; otherwise the
// server's sentence, if it gave one, as a RequestFailure. A 2xx whose body
// is not JSON did not come whole (a proxy, a cut connection): it counts as
// no answer, so that a money action goes again with its key.
function reply_of_answer(status, text, no_reply_message) {
    const body = parsed_json(text);
    const success = status >= 200 && status < 300;
    if (success && body !== undefined) return body;
    if (!success && body && typeof body.message === "string") throw new RequestFailure(body.message, true);
    if (!success && !unanswered(status)) throw new RequestFailure(REFUSED_WITHOUT_REASON, true);
    throw new RequestFailure(no_reply_message || NO_SERVER_MESSAGE, false);
}

// One send: resolves with the reply of a 2xx answer, rejects with a
// RequestFailure. Replies are handled in the order they arrive.
function send_once(settings, body_text, time_limit_ms) {
    const headers = {};
    if (settings.with_token !== false) headers.Authorization = "Bearer " + session_token();
    if (settings.content_type !== false) headers["Content-Type"] = "application/json";
    const time_limit = new AbortController();
    const timer = setTimeout(() => time_limit.abort(), time_limit_ms);
    const sent_at = Date.now();
    return fetch(api_url(settings.path, settings.query), {
        method: settings.method || "POST",
        headers,
        body: body_text,
        signal: time_limit.signal,
    })
        .then((response) => {
            take_server_date(response.headers.get("Date"), sent_at, Date.now());
            return response.text().then((text) => ({ status: response.status, text }));
        })
        .finally(() => clearTimeout(timer))
        .then(
            (answer) => reply_of_answer(answer.status, answer.text, settings.no_reply_message),
            () => {
                throw new RequestFailure(settings.no_reply_message || NO_SERVER_MESSAGE, false);
            },
        );
}

const wait_ms = (duration_ms) => new Promise((resolve) => setTimeout(resolve, duration_ms));

// Tells the counter that an action had no answer and goes out again.
function show_resend_toast(send_number, sends) {
    show_toast("No answer from the server yet: sending again (" + send_number + " of " + sends + ")...", "info");
}

// Sends a keyed money action until the server answers, at most four times,
// always the same text.
function send_until_answered(settings, body_text) {
    const sends = MONEY_RESEND_DELAYS_MS.length + 1;
    const send = (send_number) =>
        send_once(settings, body_text, MONEY_TIME_LIMIT_MS).catch((failure) => {
            if (failure.answered || send_number === sends) throw failure;
            show_resend_toast(send_number + 1, sends);
            return wait_ms(MONEY_RESEND_DELAYS_MS[send_number - 1]).then(() => send(send_number + 1));
        });
    return send(1);
}

export function new_request_key() {
    return crypto.randomUUID();
}

// The exact text sent for a money action: its fields, then its key.
export function keyed_body_text(body, request_key) {
    return JSON.stringify({ ...body, request_key });
}

// The key of each money action (by path) whose last send got no answer. The
// same request sent again takes the same key, so the server applies it at
// most once however often the counter presses; any answer ends it.
const unanswered_money_actions = new Map();

function money_action_key(path, request_text) {
    const open = unanswered_money_actions.get(path);
    if (open && open.request_text === request_text) return open.key;
    const key = new_request_key();
    unanswered_money_actions.set(path, { request_text, key });
    return key;
}

function sent_with_key(settings) {
    if (settings.body_text !== undefined) return send_until_answered(settings, settings.body_text);
    const request_text = JSON.stringify(settings.body);
    const key = money_action_key(settings.path, request_text);
    return send_until_answered(settings, keyed_body_text(settings.body, key)).then(
        (reply) => {
            unanswered_money_actions.delete(settings.path);
            return reply;
        },
        (failure) => {
            if (failure.answered) unanswered_money_actions.delete(settings.path);
            throw failure;
        },
    );
}

// settings: path; method ("POST" by default); query (a GET's request
// object); body (an object) or body_text (the exact text of a keyed money
// action); money_action: true for a money action (sent with its key until
// answered); with_token and content_type (false to leave them out);
// no_reply_message; shown (false: the caller tells the counter itself);
// quiet (true: a read in the background, whose failure is a toast, so that
// it never stands in front of what the counter acted on).
export function request(settings) {
    const money = settings.money_action === true;
    const body_text = settings.body === undefined ? undefined : JSON.stringify(settings.body);
    const sent = money ? sent_with_key(settings) : send_once(settings, body_text, READ_TIME_LIMIT_MS);
    return sent
        .then((reply) => {
            if (reply && reply.success === false) {
                throw new RequestFailure(reply.message || REFUSED_WITHOUT_REASON, true, reply);
            }
            return reply;
        })
        .catch((failure) => {
            if (settings.shown === false) throw failure;
            if (settings.quiet === true) show_toast(failure.message, "error");
            else show_notice(failure.message);
            throw failure;
        });
}

export function get(path, query = {}, settings = {}) {
    return request({ ...settings, method: "GET", path, query });
}

export function post(path, body = {}, settings = {}) {
    return request({ ...settings, method: "POST", path, body });
}

// A money action of the counter: sent with its request key until answered.
export function post_money_action(path, body, settings = {}) {
    return request({
        no_reply_message: MONEY_ACTION_NO_REPLY,
        ...settings,
        method: "POST",
        path,
        body,
        money_action: true,
    });
}
