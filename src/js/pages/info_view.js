// The information view: the side menu and one account page at a time,
// each set up by its own module once its fragment is in.

import { account_page } from "./account_pages.js";
import { reload_info_table } from "./info_tables.js";
import { fetch_fragment, fragment_place } from "../page_fragments.js";

const FIRST_PAGE = "my_recodes";

function show_info_view() {
    $("#info_div").removeClass("hidden");
    $("#game_div").hide();
    reload_info_table(false);
}

function hide_info_view() {
    $("#info_div").addClass("hidden");
    $("#game_div").show();
}

// The page chosen last in the menu (its fragment may still be on its way).
let page_in_view = null;

const info_place = fragment_place();

const is_account_page = ($nodes) => $nodes.filter(".info_page").length === 1;

function mark_page_in_view() {
    $(".info_nenu_button").each(function () {
        this.classList.toggle("info_nenu_button-active", this.getAttribute("data-page") === page_in_view);
    });
}

function open_info_page(page_name) {
    const page = account_page(page_name);
    if (!page) return;
    page_in_view = page_name;
    mark_page_in_view();
    info_place(fetch_fragment("./info_pages/" + page_name + ".html", is_account_page), (html) => {
        if (html === null) return;
        $("#info_container_div").html(html);
        $(".current_page").text(page.title);
        page.set_up();
    });
}

export function bind_info_view() {
    $(".info_button").off("click").on("click", show_info_view);
    $(".info-close").off("click").on("click", hide_info_view);
    $(".info_nenu_button").each(function () {
        const page_name = this.getAttribute("data-page");
        $(this)
            .off("click")
            .on("click", () => open_info_page(page_name));
    });
    open_info_page(FIRST_PAGE);
}
