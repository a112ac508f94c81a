// The modal in use: at most one of the screen's modals is open at a time,
// with what it acts on (a mobile user, say). It closes on a click outside
// its body, on its Cancel (or No) button and on Escape.

let modal_in_use = null;

export function open_modal(selector, subject = null) {
    if (modal_in_use) $(modal_in_use.selector).addClass("hidden");
    modal_in_use = { selector, subject };
    $(selector).removeClass("hidden");
}

// Closes the modal in use; given a modal, only if that one is in use (an
// answer that arrives after the counter closed it closes nothing else).
export function close_modal(selector = null) {
    if (!modal_in_use || (selector !== null && modal_in_use.selector !== selector)) return;
    $(modal_in_use.selector).addClass("hidden");
    modal_in_use = null;
}

// What the modal in use acts on, as it was opened with, or null.
export function modal_subject() {
    return modal_in_use ? modal_in_use.subject : null;
}

export function bind_modal_rule() {
    $(".custome_modal")
        .off("click.modal")
        .on("click.modal", function (event) {
            if (event.target === this) close_modal();
        });
    $(".custome_modal .modal_body_custom")
        .off("click.modal")
        .on("click.modal", (event) => {
            event.stopPropagation();
            if ($(event.target).hasClass("modal_cancel")) close_modal();
        });
    $(document)
        .off("keydown.modal")
        .on("keydown.modal", (event) => {
            if (event.key === "Escape" && !Swal.isVisible()) close_modal();
        });
}

// A modal's button: its click replaces the one of an earlier opening of
// the page that owns it.
export function bind_modal_button(selector, on_click) {
    $(selector).off("click.page").on("click.page", on_click);
}
