// The notice dialog and the toast. Server text is shown as text, never as
// markup.
//
// Dialogs queue: each waits until the one in front of it (a notice, a
// result, a question the counter was asked) has been closed, so that none
// replaces what the counter has not seen yet.

// The game page loads the dialog library with its scripts; the login page
// paints and takes a login without it, and loads it for its first notice.
const DIALOG_LIBRARY = "assests/js/sweetalert2.all.min.js";
let dialog_library_loading = null;

function load_dialog_library() {
    dialog_library_loading ??= new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = DIALOG_LIBRARY;
        script.onload = () => resolve(globalThis.Swal);
        script.onerror = () => {
            dialog_library_loading = null;
            reject(new Error("the dialog library did not load"));
        };
        document.head.append(script);
    });
    return dialog_library_loading;
}

function dialog_library() {
    return globalThis.Swal ? Promise.resolve(globalThis.Swal) : load_dialog_library();
}

const OTHER_DIALOG_POLL_MS = 250;
const waiting_dialogs = [];
let dialog_showing = false;
let other_dialog_poll = null;

function show_next_dialog() {
    if (dialog_showing || other_dialog_poll || waiting_dialogs.length === 0) return;
    // A question asked outside the queue (Clear, the screen lock) is let be.
    if (globalThis.Swal && globalThis.Swal.isVisible()) {
        other_dialog_poll = setTimeout(() => {
            other_dialog_poll = null;
            show_next_dialog();
        }, OTHER_DIALOG_POLL_MS);
        return;
    }
    dialog_showing = true;
    const next = waiting_dialogs.shift();
    dialog_library()
        .then(next.open)
        .then(
            (outcome) => outcome,
            (error) => console.warn("a dialog could not be shown:", error),
        )
        .then((outcome) => {
            dialog_showing = false;
            next.resolve(outcome);
            show_next_dialog();
        });
}

// open(dialogs) shows a dialog and resolves when it closes; it runs when
// every dialog queued before it has closed. Resolves with open's outcome.
export function queue_dialog(open) {
    return new Promise((resolve) => {
        waiting_dialogs.push({ open, resolve });
        show_next_dialog();
    });
}

// The notice dialog's own look, for dialogs built on it.
export const NOTICE_LOOK = {
    width: 600,
    padding: "3em",
    color: "#716add",
    background: "#ecfaec",
    backdrop: "rgba(0,0,123,0.4)",
};

function fire_notice(dialogs, message) {
    return dialogs.fire({
        ...NOTICE_LOOK,
        titleText: message === undefined || message === null ? "" : String(message),
    });
}

export function show_notice(message) {
    return queue_dialog((dialogs) => fire_notice(dialogs, message));
}

// A toast says a thing once: the same sentence again while it shows (the
// start-up reads all refused for one reason) adds nothing.
const TOAST_SHOWN_MS = 5000;
const toasts_showing = new Set();

export function show_toast(message, status) {
    const text = String(message);
    if (toasts_showing.has(text)) return;
    toasts_showing.add(text);
    setTimeout(() => toasts_showing.delete(text), TOAST_SHOWN_MS);
    SnackBar({ message: text, status, position: "tr", timeout: TOAST_SHOWN_MS });
}
