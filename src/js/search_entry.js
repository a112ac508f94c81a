// The search chart and the global entry box: typed entry lines become
// pending rows, and the search chart shows everything pending as tiles.

var GLOBAL_SWITCH_DELAY_MS = 500;
var TILE_FLASH_MS = 500;
var TRASH_ICON = '<svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 3h6l1 2h4v2H4V5h4zm-3 6h12l-1 12H7z"/></svg>';

// ---- writing an entry ----

function forget_motor(kind, statements) {
    statements.push(["DELETE FROM charts WHERE chart_name = $1;", [motor_chart(kind)]]);
    localStorage.removeItem(motor_key(kind));
    localStorage.removeItem(motor_total_key(kind));
}

// Writes an accepted entry's rows as one burst. A motor entry for other
// digits than the motor kept so far replaces that motor.
function write_entry(entry) {
    var statements = [];
    var kind = entry_motor_kind(entry);
    var plan = kind ? motor_entry_plan(entry, localStorage.getItem(motor_key(kind))) : null;
    if (plan && plan.clear_first) forget_motor(plan.kind, statements);
    entry_rows(entry).forEach(function (row) {
        statements.push(upsert_statement(row.chart_name, row.b_number, row.b_amount, row.lead_no, row.sub_chart));
    });
    apply_pending_burst("entry " + entry.number, statements);
    if (plan) {
        var total = Number(localStorage.getItem(motor_total_key(plan.kind))) || 0;
        localStorage.setItem(motor_total_key(plan.kind), String(round_amount(total + plan.total_raise)));
        localStorage.setItem(motor_key(plan.kind), entry.number);
    }
}

// ---- tiles ----

function make_tile(text) {
    var $tile = $('<div class="tile_item"></div>');
    $tile.append($('<span class="font-semibold"></span>').text(text));
    $tile.append($('<button type="button" class="tile_delete" title="Delete"></button>').html(TRASH_ICON));
    return $tile;
}

// Merges the entry into its tile (which flashes) or appends a new one.
function add_entry_tile(entry, typed_text) {
    var $summary = $(".search_summary");
    var merged = false;
    $summary.children(".tile_item").each(function () {
        var $text = $(this).children("span");
        var sum = merge_tile_amount($text.text(), entry);
        if (sum === null) return true;
        $text.text(sum);
        var $tile = $(this).addClass("bg-yellow-200");
        setTimeout(function () { $tile.removeClass("bg-yellow-200"); }, TILE_FLASH_MS);
        merged = true;
        return false;
    });
    if (!merged) $summary.append(make_tile(typed_text));
}

function delete_tile($tile) {
    var plan = tile_delete_plan($tile.children("span").text());
    var statements = plan.deletes.map(function (row) { return delete_statement(row[0], row[1], row[2], row[3]); });
    if (plan.motor) forget_motor(plan.motor, statements);
    apply_pending_burst("tile", statements);
    $tile.remove();
    playSound("bet_place_sound");
}

function build_tiles() {
    read_pending("SELECT * FROM charts ORDER BY id;", []).then(function (rows) {
        var $summary = $(".search_summary").empty();
        tiles_from_rows(rows, motor_keys_now()).forEach(function (text) { $summary.append(make_tile(text)); });
    }, report_store_failure("the summary"));
}

// ---- inputs ----

// A key the entry rules refuse is dropped, and the box says so: it turns
// red and the error sound plays, and it takes no submission while its text
// goes on from where the key was dropped, until the counter has corrected
// it, so that what is left of a line is never staked unseen. filter: the
// box's own rules.
function bind_entry_filter($input, filter) {
    $input.on("input", function () {
        var text = String($input.val());
        var filtered = filter(text);
        if (filtered !== text) $input.val(filtered);
        if (filtered.length < text.length) {
            $input.data("refused_at", filtered);
            playSound("error_sound_effect");
        }
        $input.toggleClass("entry_key_refused", entry_refused($input));
    });
}

function entry_refused($input) {
    var refused_at = $input.data("refused_at");
    var text = String($input.val());
    if (typeof refused_at === "string" && refused_at !== "" && text.indexOf(refused_at) === 0) return true;
    $input.removeData("refused_at");
    return false;
}

// Whether a box may be submitted now; a refusal is heard.
function entry_submittable($input) {
    if (bets_locked()) return false;
    if (!entry_refused($input)) {
        $input.removeClass("entry_key_refused");
        return true;
    }
    playSound("error_sound_effect");
    return false;
}

function bind_entry_submit($input, $button, on_entry) {
    var submit = function () {
        if (!entry_submittable($input)) return;
        var text = String($input.val());
        var entry = parse_entry_line(text);
        if (!entry) return;
        // The JODI chart is not offered (the default market, or past the
        // jodi cut-off): no jodi bets, typed or clicked.
        if (entry_target_chart(entry) === "jodi" && !jodi_chart_shown) {
            playSound("error_sound_effect");
            show_notice("Jodi bets are closed for this market now.");
            return;
        }
        on_entry(entry, text);
    };
    $input.on("keydown", function (event) { if (event.key === "Enter") submit(); });
    $button.on("click", submit);
}

function initSearch() {
    var $input = $("#searchIpnput");
    bind_entry_filter($input, filter_entry_text);
    bind_entry_submit($input, $("#searchButton"), function (entry, text) {
        add_entry_tile(entry, text);
        write_entry(entry);
        playSound("bet_place_sound");
        $input.val("");
    });
    $(".search_summary")
        .on("click", ".tile_delete", function () { delete_tile($(this).closest(".tile_item")); })
        .on("click", ".tile_item", function () { $input.val($(this).children("span").text()); });
    build_tiles();
}

function on_global_entry(entry, text) {
    write_entry(entry);
    $("#searchInputGlobal").val("");
    if ($(ACTIVE_CHART_BUTTON).attr("data-chart") === "search") {
        add_entry_tile(entry, text);
        return;
    }
    // The reloaded chart reads the store after the entry's rows.
    var target = entry_target_chart(entry);
    setTimeout(function () {
        $(CHART_STRIP + ' button[data-chart="' + target + '"]').trigger("click");
    }, GLOBAL_SWITCH_DELAY_MS);
}

function animate_placeholder(input, state) {
    var step = placeholder_step(state);
    input.setAttribute("placeholder", step.text);
    setTimeout(function () { animate_placeholder(input, step.next_state); }, step.delay);
}

function initGlobalSearch() {
    var $input = $("#searchInputGlobal");
    bind_entry_filter($input, filter_entry_text);
    bind_entry_submit($input, $("#searchButtonGlobal"), on_global_entry);
    animate_placeholder($input[0], null);
}
