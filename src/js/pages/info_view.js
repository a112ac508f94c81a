// The information view: the side menu and one account page at a time,
// each set up by its own module once its fragment is in.

import { set_up_page } from "./page_setups.js";
import { reload_info_table } from "./info_tables.js";

const DEFAULT_PAGE = "my_recodes";

function show_info_view() {
    $("#info_div").removeClass("hidden");
    $("#game_div").hide();
    reload_info_table(false);
}

function hide_info_view() {
    $("#info_div").addClass("hidden");
    $("#game_div").show();
}

// Only the last page asked for fills the view; a page that does not exist
// (the start page comes back for it) is not put on screen.
let info_page_request = 0;

function load_info_page(page_name, title) {
    const request = ++info_page_request;
    $.ajax({ url: "./info_pages/" + page_name + ".html", dataType: "html" }).then(
        (html) => {
            if (request !== info_page_request) return;
            if ($($.parseHTML(String(html))).filter(".info_page").length !== 1) {
                console.warn("no account page " + page_name);
                return;
            }
            $("#info_container_div").html(html);
            $(".current_page").text(title);
            set_up_page(page_name);
        },
        (failed) => console.warn("account page " + page_name + " not loaded:", failed.statusText),
    );
}

function on_menu_entry() {
    const $entry = $(this);
    $(".info_nenu_button").removeClass("info_nenu_button-active");
    $entry.addClass("info_nenu_button-active");
    load_info_page($entry.attr("data-page"), String($entry.text()).trim());
}

export function bind_info_view() {
    $(".info_button").off("click").on("click", show_info_view);
    $(".info-close").off("click").on("click", hide_info_view);
    load_info_page(DEFAULT_PAGE, "My Records");
    $('.info_nenu_button[data-page="' + DEFAULT_PAGE + '"]').addClass("info_nenu_button-active");
    $(".info_nenu_button").off("click").on("click", on_menu_entry);
}
