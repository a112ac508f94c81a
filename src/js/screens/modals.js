// The modal rule: a modal closes on a click outside its body, on its Cancel
// (or No) button and on Escape.

export function bind_modal_rule() {
    $(".custome_modal")
        .off("click.modal")
        .on("click.modal", function (event) {
            if (event.target === this) $(this).addClass("hidden");
        });
    $(".custome_modal .modal_body_custom")
        .off("click.modal")
        .on("click.modal", function (event) {
            event.stopPropagation();
            if ($(event.target).hasClass("modal_cancel")) $(this).closest(".custome_modal").addClass("hidden");
        });
    $(document)
        .off("keydown.modal")
        .on("keydown.modal", (event) => {
            if (event.key === "Escape" && !Swal.isVisible()) $(".custome_modal").not(".hidden").addClass("hidden");
        });
}

export function open_modal(selector) {
    $(selector).removeClass("hidden");
}

export function close_modal(selector) {
    $(selector).addClass("hidden");
}

// A modal's button: its click replaces the one of an earlier opening of
// the page that owns it.
export function bind_modal_button(selector, on_click) {
    $(selector).off("click.page").on("click.page", on_click);
}
