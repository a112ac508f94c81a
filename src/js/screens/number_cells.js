// Number cells and the amount tags they show, as the charts and the ticket
// view build them. Tags show amounts; what is pending is decided by the
// pending bets, never read back from a tag.

import { rupees_text } from "../rules/amounts.js";

export function make_number_cell(number, classes) {
    const cell = document.createElement("div");
    cell.className = "sigle_number button-bid " + classes;
    cell.setAttribute("data-number", number);
    cell.textContent = number;
    return cell;
}

export function cells_of(root, number) {
    return root.querySelectorAll('[data-number="' + number + '"]');
}

// Shows `amount` paise on a cell, or takes its tag away when null.
export function show_tag(cell, amount, active_class) {
    let tag = cell.querySelector(".amount_tag");
    if (amount === null) {
        if (tag) {
            cell.removeChild(tag.previousSibling);
            cell.removeChild(tag);
        }
        cell.classList.remove(active_class);
        return;
    }
    if (!tag) {
        cell.appendChild(document.createTextNode("\u00a0"));
        tag = document.createElement("span");
        tag.className = "amount_tag";
        cell.appendChild(tag);
    }
    tag.setAttribute("data-amount", rupees_text(amount));
    tag.textContent = "[" + rupees_text(amount) + "]";
    cell.classList.add(active_class);
}

// Builds rows of number cells into a grid element.
export function fill_cell_rows(grid, rows, classes_of) {
    const fragment = document.createDocumentFragment();
    rows.forEach((row) => row.forEach((number) => fragment.appendChild(make_number_cell(number, classes_of(number)))));
    grid.appendChild(fragment);
}
