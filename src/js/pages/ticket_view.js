// The ticket view of My Records: a placed ticket's numbers on one grid, and
// Re Print of its receipt from this terminal's store.

import { market_name_of } from "./directory.js";
import { cells_of, fill_cell_rows, show_tag } from "../screens/number_cells.js";
import { open_modal } from "../screens/modals.js";
import { print_ticket, stored_ticket } from "../ticket_store.js";
import { show_notice, show_toast } from "../notices.js";
import { to_paise } from "../rules/amounts.js";
import { ticket_view_blocks } from "../rules/info_rules.js";

// The ticket the view was opened for last: Re Print prints it.
let ticket_in_view = null;

export function open_ticket_view(ticket_id, place, market_id) {
    ticket_in_view = String(ticket_id);
    $("#chart_view_modal .ticket_view_head").text("Bazar Name : " + market_name_of(market_id));
    const grid = document.querySelector("#chart_view_view_in_modal");
    grid.textContent = "";
    ticket_view_blocks().forEach((block) => {
        const block_grid = document.createElement("div");
        block_grid.className = "ticket_view_block";
        fill_cell_rows(block_grid, block, () => "");
        grid.appendChild(block_grid);
    });
    Object.keys(place || {}).forEach((number) => {
        cells_of(grid, number).forEach((cell) => show_tag(cell, to_paise(place[number]), "button-bid-active"));
    });
    open_modal("#chart_view_modal");
}

function re_print() {
    const ticket_id = ticket_in_view;
    if (!ticket_id) return;
    stored_ticket(ticket_id).then((encoded) => {
        if (!encoded) {
            show_notice(
                "Ticket " +
                    ticket_id +
                    " is not in this terminal's store: it was not placed from here, so it cannot be printed here.",
            );
            return;
        }
        show_toast("Printing ticket " + ticket_id + "...", "info");
        return print_ticket(ticket_id, encoded, { copy: true }).then((printed) => {
            if (printed) show_toast("Ticket " + ticket_id + " printed.", "success");
        });
    });
}

export function bind_re_print() {
    $("#re_print_ticket").off("click").on("click", re_print);
}
