// The lead-number charts: a lead cell stands for its member panes, and one
// click on it stakes, raises or removes every member at once. All twelve
// are one screen over the lead tables; a page only names its blocks.

function make_lead_group(code, lead, column) {
    var group = document.createElement("div");
    group.className = column ? "set_of_numbers set_num_col" : "set_of_numbers";
    group.setAttribute("data-lead", lead);
    var lead_cell = document.createElement("div");
    lead_cell.className = "sigle_number bet_p button-bid-g";
    lead_cell.setAttribute("data-lead-cell", lead);
    lead_cell.textContent = lead;
    group.appendChild(lead_cell);
    otMpa[code][lead].forEach(function (pane) { group.appendChild(make_number_cell(pane, "click-disabled")); });
    return group;
}

function build_lead_block(block) {
    var code = block.getAttribute("data-code");
    var column = block.classList.contains("lead_columns");
    var fragment = document.createDocumentFragment();
    lead_order(code).forEach(function (lead) { fragment.appendChild(make_lead_group(code, lead, column)); });
    block.appendChild(fragment);
}

function lead_group(root, lead_no, sub_chart) {
    var block = sub_chart
        ? root.querySelector('.lead_block[data-sub-chart="' + sub_chart + '"]')
        : root.querySelector(".lead_block");
    return block ? block.querySelector('.set_of_numbers[data-lead="' + lead_no + '"]') : null;
}

function show_lead_rows(root, rows) {
    rows.forEach(function (row) {
        var group = lead_group(root, String(row.lead_no), String(row.sub_chart || ""));
        var member = group && group.querySelector('[data-number="' + row.b_number + '"]');
        if (!member) return;
        var amount = Number(row.b_amount);
        show_tag(member, amount, "button-bid-active");
        var lead_cell = group.querySelector("[data-lead-cell]");
        var total = tag_amount(lead_cell);
        show_tag(lead_cell, total === null ? amount : round_amount(total + amount), "button-bid-g-active");
    });
}

// One click on a lead cell; its store operations go as one burst.
function on_lead_cell(chart_name, lead_cell) {
    var amount = BET_BTN_VAL;
    var group = lead_cell.parentNode;
    var block = group.parentNode;
    var lead_no = group.getAttribute("data-lead");
    var sub_chart = block.getAttribute("data-sub-chart") || "";
    var members = Array.prototype.slice.call(group.querySelectorAll("[data-number]"));
    var total = tag_amount(lead_cell);
    var statements = [];
    if (amount > 0) {
        show_tag(lead_cell, round_amount((total === null ? 0 : total) + amount * members.length), "button-bid-g-active");
        members.forEach(function (member) {
            var number = member.getAttribute("data-number");
            var shown = tag_amount(member);
            if (total === null) {
                show_tag(member, round_amount(amount), "button-bid-active");
                statements.push(insert_statement(chart_name, number, round_amount(amount), lead_no, sub_chart));
            } else if (shown !== null) {
                show_tag(member, round_amount(shown + amount), "button-bid-active");
                statements.push(update_statement(chart_name, number, round_amount(shown + amount), lead_no, sub_chart));
            }
            member.classList.add("button-bid-active");
        });
    } else if (amount < 0 && total !== null) {
        members.forEach(function (member) {
            if (tag_amount(member) !== null) {
                statements.push(delete_statement(chart_name, member.getAttribute("data-number"), lead_no, sub_chart));
            }
            remove_tag(member, "button-bid-active");
        });
        remove_tag(lead_cell, "button-bid-g-active");
    }
    apply_pending_burst(chart_name, statements);
    playSound("bet_place_sound");
}

function initSpPane(chart_name) {
    var root = chart_root(chart_name);
    if (!root) return;
    root.querySelectorAll(".lead_block").forEach(build_lead_block);
    pending_rows_of(chart_name).then(function (rows) { show_lead_rows(root, rows); }, function (error) {
        console.warn("pending rows of " + chart_name + " not read:", error);
    }).then(function () {
        root.addEventListener("click", function (event) {
            var lead_cell = event.target.closest("[data-lead-cell]");
            if (lead_cell && root.contains(lead_cell)) on_lead_cell(chart_name, lead_cell);
        });
    });
}
