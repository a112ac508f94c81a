// The notice dialog and the toast. Server text is shown as text, never as
// markup.

export function show_notice(message) {
    return Swal.fire({
        titleText: message === undefined || message === null ? "" : String(message),
        width: 600,
        padding: "3em",
        color: "#716add",
        background: "#ecfaec",
        backdrop: "rgba(0,0,123,0.4)",
    });
}

export function show_toast(message, status) {
    SnackBar({ message: String(message), status, position: "tr" });
}
