// The chart screens: each builds its cells, shows the pending rows of its
// chart as amount tags, and turns clicks into store operations. A screen
// shows the new state at once and never waits for the store.

// ---- number cells and amount tags ----

function make_number_cell(number, classes) {
    var cell = document.createElement("div");
    cell.className = "sigle_number button-bid " + classes;
    cell.setAttribute("data-number", number);
    cell.textContent = number;
    return cell;
}

function cells_of(root, number) {
    return root.querySelectorAll('[data-number="' + number + '"]');
}

// The amount a cell shows, or null without a tag.
function tag_amount(cell) {
    var tag = cell.querySelector(".amount_tag");
    return tag ? parseFloat(tag.getAttribute("data-amount")) : null;
}

function show_tag(cell, amount, active_class) {
    var tag = cell.querySelector(".amount_tag");
    if (!tag) {
        cell.appendChild(document.createTextNode("\u00a0"));
        tag = document.createElement("span");
        tag.className = "amount_tag";
        cell.appendChild(tag);
    }
    tag.setAttribute("data-amount", String(amount));
    tag.textContent = "[" + format_amount(amount) + "]";
    cell.classList.add(active_class);
}

function remove_tag(cell, active_class) {
    var tag = cell.querySelector(".amount_tag");
    if (tag) {
        cell.removeChild(tag.previousSibling);
        cell.removeChild(tag);
    }
    cell.classList.remove(active_class);
}

// Builds rows of number cells into a grid element.
function fill_cell_rows(grid, rows, classes_of) {
    var fragment = document.createDocumentFragment();
    rows.forEach(function (row) {
        row.forEach(function (number) { fragment.appendChild(make_number_cell(number, classes_of(number))); });
    });
    grid.appendChild(fragment);
}

// The page root of a chart just put into the container.
function chart_root(chart_name) {
    return document.querySelector('#chart_container .chart_page[data-chart="' + chart_name + '"]');
}

// ---- the cell entry rule (full, single and jodi charts) ----

// Applies a click's amount to the one pending row of a number, kept in step
// on every cell that shows that number.
function apply_cell_entry(root, chart_name, number, amount) {
    var cells = cells_of(root, number);
    if (cells.length === 0) return;
    var outcome = cell_entry_outcome(tag_amount(cells[0]), amount);
    cells.forEach(function (cell) {
        if (outcome.action === "delete") remove_tag(cell, "button-bid-active");
        else if (outcome.action !== "none") show_tag(cell, outcome.amount, "button-bid-active");
    });
    if (outcome.action === "insert") insert_bet(chart_name, number, outcome.amount);
    else if (outcome.action === "update") update_bet(chart_name, number, outcome.amount);
    else if (outcome.action === "delete") delete_single(chart_name, number);
    playSound("bet_place_sound");
}

// Tags the cells of a chart's pending rows, then binds its clicks: clicks
// made while the rows are read do nothing.
function show_rows_then_bind(root, chart_name, bind) {
    pending_rows_of(chart_name).then(function (rows) {
        rows.forEach(function (row) {
            cells_of(root, String(row.b_number)).forEach(function (cell) {
                show_tag(cell, Number(row.b_amount), "button-bid-active");
            });
        });
        bind();
    }, function (error) {
        console.warn("pending rows of " + chart_name + " not read:", error);
        bind();
    });
}

function bind_cell_clicks(root, chart_name) {
    root.addEventListener("click", function (event) {
        var cell = event.target.closest("[data-number]");
        if (!cell || !root.contains(cell)) return;
        apply_cell_entry(root, chart_name, cell.getAttribute("data-number"), BET_BTN_VAL);
    });
}

// ---- full chart ----

function build_full_chart(root) {
    var blocks = full_chart_blocks();
    var digit_class = function (number) { return number.length === 1 ? "button-bid-sm b-" + number : "button-bid-sm"; };
    fill_cell_rows(root.querySelector(".sp_block .full_grid"), [DIGIT_ORDER].concat(blocks.sp), digit_class);
    fill_cell_rows(root.querySelector(".mp_block .full_grid"), [DIGIT_ORDER].concat(blocks.mp), digit_class);
}

function submit_full_entry(root, $input) {
    if (!entry_submittable($input)) return;
    var entry = parse_full_entry(String($input.val()), BET_BTN_VAL);
    if (!entry) return;
    // A digit is entered on its cell of the single-pane block; both of its
    // cells stand for the one row.
    if (cells_of(root, entry.number).length > 0) apply_cell_entry(root, "full_chart", entry.number, entry.amount);
    $input.val("");
}

function bind_full_entry_box(root) {
    var $input = $("#full_chart_search_input");
    bind_entry_filter($input, filter_full_entry_text);
    $input.on("keydown", function (event) {
        if (event.key === "Enter") submit_full_entry(root, $input);
    });
    $("#full_chart_search_add").on("click", function () { submit_full_entry(root, $input); });
}

function initFullChart(chart_name) {
    var root = chart_root(chart_name);
    if (!root) return;
    build_full_chart(root);
    show_rows_then_bind(root, chart_name, function () {
        bind_cell_clicks(root, chart_name);
        bind_full_entry_box(root);
    });
}

// ---- single and jodi ----

function initSingleJodi(chart_name) {
    var root = chart_root(chart_name);
    if (!root) return;
    var rows = chart_name === "jodi" ? jodi_chart_rows() : [DIGIT_ORDER];
    fill_cell_rows(root.querySelector(".number_grid"), rows, function (number) { return "b-" + number; });
    show_rows_then_bind(root, chart_name, function () { bind_cell_clicks(root, chart_name); });
}

// ---- family pane ----

function make_family_box(head) {
    var box = document.createElement("div");
    box.className = "family_bids";
    box.setAttribute("data-head", head);
    family_box_rows(head).forEach(function (pair) {
        pair.forEach(function (pane) {
            box.appendChild(make_number_cell(pane, pane === head ? "button-bid-g2sp" : ""));
        });
    });
    return box;
}

// One click stakes, raises or removes the whole family; its rows go to the
// store as one burst.
function on_family_box(box) {
    var amount = BET_BTN_VAL;
    var cells = Array.prototype.slice.call(box.querySelectorAll("[data-number]"));
    var tagged = cells.filter(function (cell) { return tag_amount(cell) !== null; });
    var statements = [];
    if (amount > 0 && tagged.length === 0) {
        cells.forEach(function (cell) {
            show_tag(cell, round_amount(amount), "button-bid-active");
            statements.push(insert_statement("family_pane", cell.getAttribute("data-number"), round_amount(amount)));
        });
    } else if (amount > 0) {
        tagged.forEach(function (cell) {
            var raised = round_amount(tag_amount(cell) + amount);
            show_tag(cell, raised, "button-bid-active");
            statements.push(update_statement("family_pane", cell.getAttribute("data-number"), raised));
        });
    } else if (amount < 0 && tagged.length > 0) {
        cells.forEach(function (cell) {
            remove_tag(cell, "button-bid-active");
            statements.push(delete_statement("family_pane", cell.getAttribute("data-number")));
        });
    }
    apply_pending_burst("family", statements);
    playSound("bet_place_sound");
}

function initFamilyPane() {
    var root = chart_root("family_pane");
    if (!root) return;
    var grid = root.querySelector(".family_grid");
    family_head_rows.forEach(function (heads) {
        heads.forEach(function (head) { grid.appendChild(make_family_box(head)); });
    });
    show_rows_then_bind(root, "family_pane", function () {
        root.addEventListener("click", function (event) {
            var box = event.target.closest(".family_bids");
            if (box && root.contains(box)) on_family_box(box);
        });
    });
}
