// The notice dialog and the toast. Server text is shown as text, never as
// markup.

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

function fire_notice(dialogs, message) {
    return dialogs.fire({
        titleText: message === undefined || message === null ? "" : String(message),
        width: 600,
        padding: "3em",
        color: "#716add",
        background: "#ecfaec",
        backdrop: "rgba(0,0,123,0.4)",
    });
}

export function show_notice(message) {
    if (globalThis.Swal) return fire_notice(globalThis.Swal, message);
    return load_dialog_library().then((dialogs) => fire_notice(dialogs, message));
}

export function show_toast(message, status) {
    SnackBar({ message: String(message), status, position: "tr" });
}
