// Number tables of the bet entry charts: shortcut codes and multipliers, the
// lead tables behind every lead-number chart, the motor lists and the family
// tables, plus the pure rules that turn one lead, family or motor bet into its
// pending rows. Loaded before jQuery and config.js, so nothing here touches
// the page, the DOM or storage; the charts, the search entry and the ticket
// builder all read these same tables.

// Code -> chart kind.
var shortcut_chart_map = {
    "SP": "sp_pane",
    "MPT": "mp_pane",
    "ABC": "abc_cut",
    "30C": "chart_30",
    "40C": "chart_40",
    "50C": "chart_50",
    "60C": "chart_60",
    "70C": "chart_70",
    "FLC": "fl_cut",
    "SPM": "sp_moter",
    "MPM": "mp_moter",
    "ABR": "abr_pane",
    "SPC": "sp_common",
    "MPTC": "mp_common",
    "FOD": "fhodi_pane",
    "KHT": "kheti_pane",
    "PVT": "panchvati_pane",
    "CP": "cp",
    "KT": "family_pane"
};

// Code -> chart_name of the stored rows: the five sub charts share one page
// and are told apart by sub_chart.
var shortcut_chart_map_dumm = {
    "SP": "sp_pane",
    "MPT": "mp_pane",
    "ABC": "abc_cut",
    "30C": "chart_30",
    "40C": "chart_30",
    "50C": "chart_30",
    "60C": "chart_30",
    "70C": "chart_30",
    "FLC": "fl_cut",
    "SPM": "sp_moter",
    "MPM": "mp_moter",
    "ABR": "abr_pane",
    "SPC": "sp_common",
    "MPTC": "mp_common",
    "FOD": "fhodi_pane",
    "KHT": "kheti_pane",
    "PVT": "panchvati_pane",
    "CP": "cp",
    "KT": "family_pane"
};

// Chart kind -> code, so a stored chart name can be shown as its code again.
var chart_shortcut_map = (function () {
    var inverse = {};
    Object.keys(shortcut_chart_map).forEach(function (code) {
        inverse[shortcut_chart_map[code]] = code;
    });
    return inverse;
})();

// Panes one lead number stands for. Motors and families have no fixed count.
var multiply_mp = {
    "SP": 12,
    "MPT": 10,
    "ABC": 9,
    "30C": 3,
    "40C": 4,
    "50C": 5,
    "60C": 6,
    "70C": 7,
    "FLC": 10,
    "ABR": 3,
    "SPC": 36,
    "MPTC": 19,
    "FOD": 5,
    "KHT": 7,
    "PVT": 5,
    "CP": 10
};

// The 35 family heads as the family chart lays them out, seven rows of five.
var family_head_rows = [
    ["128", "129", "120", "130", "140"],
    ["245", "345", "139", "239", "230"],
    ["146", "138", "238", "149", "168"],
    ["380", "156", "247", "167", "249"],
    ["489", "237", "490", "257", "267"],
    ["560", "570", "580", "590", "348"],
    ["227", "499", "166", "338", "500"]
];

// ---- number rules ----

// True when the digit text is ascending with 0 ranked above 9 (0 counts as
// ten); equal digits may follow each other.
function is_canonical_order(digits) {
    var text = String(digits);
    if (!/^\d+$/.test(text)) return false;
    var rank = function (d) { return d === "0" ? 10 : Number(d); };
    for (var i = 1; i < text.length; i++) {
        if (rank(text[i - 1]) > rank(text[i])) return false;
    }
    return true;
}

// The same digits rewritten in canonical order: 321 gives 123, 012 gives 120.
function canonical_pane(digits) {
    var rank = function (d) { return d === "0" ? 10 : Number(d); };
    return String(digits).split("").sort(function (a, b) {
        return rank(a) - rank(b);
    }).join("");
}

// Every digit replaced by its mirror digit (d + 5) mod 10, then rewritten in
// canonical order: 128 gives 367, 455 gives 900.
function full_mirror(pane) {
    return canonical_pane(String(pane).split("").map(function (d) {
        return String((Number(d) + 5) % 10);
    }).join(""));
}

// The numbers, in the order given, every digit of which occurs among the
// characters of the motor; repeated motor characters change nothing.
function filterNumbers(motorNumber, numbersArray) {
    var motor = String(motorNumber);
    return numbersArray.filter(function (number) {
        return String(number).split("").every(function (digit) {
            return motor.indexOf(digit) >= 0;
        });
    });
}

// ---- tables ----

var spPaneNumbers;
var mpPaneNumber;
var otMpa;
var family_map;
var family_head_map;
var family_counts;

(function build_number_tables() {
    // Digit sums (and lead numbers) as every chart lists them.
    var SUM_ORDER = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"];

    // The lists that cannot be read off a simpler rule, exactly as the charts
    // print them; members ascending, PVT's double pane last. The 40 chart
    // drops from the 60 chart the two panes with two adjacent digits and the
    // mirror digit of one of them; lead 9 does so too (180 289 478 568).
    var GIVEN = {
        "70C": {
            "1": "128 236 245 290 489 560 678", "2": "129 156 237 345 390 589 679",
            "3": "120 238 256 346 490 670 689", "4": "130 167 239 347 356 590 789",
            "5": "140 230 267 348 456 690 780", "6": "123 150 178 349 367 457 790",
            "7": "124 160 278 340 458 467 890", "8": "125 134 170 189 378 459 567",
            "9": "126 180 234 289 450 478 568", "0": "127 145 190 235 389 569 578"
        },
        "50C": {
            "1": "137 146 380 470 579", "2": "138 147 246 480 570",
            "3": "139 148 157 247 580", "4": "149 158 248 257 680",
            "5": "159 168 249 258 357", "6": "169 240 259 268 358",
            "7": "179 250 269 359 368", "8": "260 279 350 369 468",
            "9": "135 270 360 379 469", "0": "136 280 370 460 479"
        },
        "ABR": {
            "1": "137 579 678", "2": "246 345 480", "3": "120 139 157", "4": "248 680 789",
            "5": "159 357 456", "6": "123 240 268", "7": "179 359 890", "8": "260 468 567",
            "9": "135 234 379", "0": "190 280 460"
        },
        "60C": {
            "1": "128 236 245 290 489 560", "2": "129 156 237 390 589 679",
            "3": "238 256 346 490 670 689", "4": "130 167 239 347 356 590",
            "5": "140 230 267 348 690 780", "6": "150 178 349 367 457 790",
            "7": "124 160 278 340 458 467", "8": "125 134 170 189 378 459",
            "9": "126 180 289 450 478 568", "0": "127 145 235 389 569 578"
        },
        "40C": {
            "1": "128 236 245 290", "2": "129 390 589 679", "3": "256 346 670 689",
            "4": "130 239 347 356", "5": "140 230 690 780", "6": "178 367 457 790",
            "7": "124 340 458 467", "8": "125 134 170 189", "9": "180 289 478 568",
            "0": "145 235 569 578"
        },
        "30C": {
            "1": "146 380 470", "2": "138 147 570", "3": "148 247 580", "4": "149 158 257",
            "5": "168 249 258", "6": "169 259 358", "7": "250 269 368", "8": "279 350 369",
            "9": "270 360 469", "0": "136 370 479"
        },
        "PVT": {
            "1": "290 380 470 560 100", "2": "129 138 147 156 110",
            "3": "120 238 247 256 229", "4": "130 239 347 356 338",
            "5": "140 249 348 456 447", "6": "150 259 358 457 556",
            "7": "160 269 368 467 566", "8": "170 279 378 567 477",
            "9": "180 289 478 568 388", "0": "190 389 479 569 299"
        }
    };

    function digit_sum(pane) {
        return String((Number(pane[0]) + Number(pane[1]) + Number(pane[2])) % 10);
    }

    function distinct_digits(pane) {
        return Object.keys(pane.split("").reduce(function (seen, d) { seen[d] = true; return seen; }, {})).length;
    }

    // Numeric order of the pane text, except that 000 comes last.
    function pane_value(pane) {
        return pane === "000" ? 1000 : Number(pane);
    }

    function by_value(a, b) {
        return pane_value(a) - pane_value(b);
    }

    function contains(pane, digit) {
        return pane.indexOf(digit) >= 0;
    }

    // Every pane once, generated directly in canonical order.
    var all_panes = [];
    for (var i = 1; i <= 10; i++) {
        for (var j = i; j <= 10; j++) {
            for (var k = j; k <= 10; k++) {
                all_panes.push(String(i % 10) + String(j % 10) + String(k % 10));
            }
        }
    }
    all_panes.sort(by_value);

    var sp = {}, mpt = {};
    SUM_ORDER.forEach(function (d) {
        var of_sum = all_panes.filter(function (p) { return digit_sum(p) === d; });
        sp[d] = of_sum.filter(function (p) { return distinct_digits(p) === 3; });
        // The double panes, then the one triple pane of the same digit sum.
        mpt[d] = of_sum.filter(function (p) { return distinct_digits(p) === 2; })
            .concat(of_sum.filter(function (p) { return distinct_digits(p) === 1; }));
    });

    function per_lead(make) {
        var table = {};
        SUM_ORDER.forEach(function (d) { table[d] = make(d); });
        return table;
    }

    function split_given(code) {
        return per_lead(function (d) { return GIVEN[code][d].split(" "); });
    }

    // The panes of the given lists that contain d, read lead by lead 1..9, 0.
    function containing_in_lead_order(lists, d) {
        var found = [];
        SUM_ORDER.forEach(function (lead) {
            lists[lead].forEach(function (p) { if (contains(p, d)) found.push(p); });
        });
        return found;
    }

    // CP lead ab: the third digit c runs cyclically from b (so "12" begins with
    // 122 and ends with 112); for a doubled digit the triple pane goes last.
    function cp_members(a, b) {
        var members = [], triple = null;
        for (var step = 0; step < 10; step++) {
            var c = String((Number(b) + step) % 10);
            var pane = canonical_pane(a + b + c);
            if (a === b && c === a) triple = pane;
            else members.push(pane);
        }
        if (triple !== null) members.push(triple);
        return members;
    }

    var abr = split_given("ABR");
    var tables = {
        "SP": per_lead(function (d) { return sp[d].slice(); }),
        "MPT": per_lead(function (d) { return mpt[d].slice(); }),
        "ABC": per_lead(function (d) {
            return sp[d].filter(function (p) { return abr[d].indexOf(p) < 0; });
        }),
        "30C": split_given("30C"),
        "40C": split_given("40C"),
        "50C": split_given("50C"),
        "60C": split_given("60C"),
        "70C": split_given("70C"),
        "FLC": per_lead(function (d) { return sp[d].slice(1, sp[d].length - 1); }),
        "ABR": abr,
        "SPC": per_lead(function (d) { return containing_in_lead_order(sp, d); }),
        "MPTC": per_lead(function (d) { return containing_in_lead_order(mpt, d); }),
        "FOD": split_given("50C"),
        "KHT": split_given("70C"),
        "PVT": split_given("PVT"),
        "CP": {}
    };
    SUM_ORDER.forEach(function (a, ia) {
        SUM_ORDER.slice(ia).forEach(function (b) {
            tables.CP[a + b] = cp_members(a, b);
        });
    });

    var sp_motor = [];
    SUM_ORDER.forEach(function (d) { sp_motor = sp_motor.concat(sp[d]); });

    // The full chart's MP block row by row: row r holds the r-th double pane
    // of each digit sum; the triple row is not part of the motor list.
    var mp_motor = [];
    for (var row = 0; row < 9; row++) {
        SUM_ORDER.forEach(function (d) { mp_motor.push(mpt[d][row]); });
    }

    // Families: flip any subset of the three digits to its mirror digit.
    function family_of(pane) {
        var members = {};
        for (var mask = 0; mask < 8; mask++) {
            var flipped = pane.split("").map(function (d, pos) {
                return (mask >> pos) & 1 ? String((Number(d) + 5) % 10) : d;
            }).join("");
            members[canonical_pane(flipped)] = true;
        }
        return Object.keys(members);
    }

    var heads = [].concat.apply([], family_head_rows);
    var head_of = {}, members_of = {}, counts = {};
    all_panes.forEach(function (pane) {
        var family = family_of(pane);
        head_of[pane] = heads.filter(function (h) { return family.indexOf(h) >= 0; })[0];
    });
    heads.forEach(function (h) { members_of[h] = []; });
    all_panes.forEach(function (pane) { members_of[head_of[pane]].push(pane); });
    heads.forEach(function (h) { counts[h] = members_of[h].length; });

    spPaneNumbers = sp_motor;
    mpPaneNumber = mp_motor;
    otMpa = tables;
    family_map = head_of;
    family_head_map = members_of;
    family_counts = counts;
})();

// ---- boxes and expansions ----

// The family of a pane as rows of [pane, full mirror], the head's row first.
// A full mirror flips all three digits, so it changes the parity of the count
// of digits below 5: the left column takes the members whose parity matches
// the head's, in family order, and each stands beside its mirror.
function family_box_rows(head) {
    var family_head = family_map[String(head)];
    if (family_head === undefined) return [];
    function low_parity(pane) {
        return pane.split("").filter(function (d) { return Number(d) < 5; }).length % 2;
    }
    var parity = low_parity(family_head);
    var left = [family_head].concat(family_head_map[family_head].filter(function (p) {
        return p !== family_head && low_parity(p) === parity;
    }));
    return left.map(function (p) { return [p, full_mirror(p)]; });
}

// A bet on lead number L of code C: one row per member of the lead's list,
// each at the full amount; the sub charts keep their number in sub_chart.
function expand_lead_bet(code, lead, amount) {
    var leads = Object.prototype.hasOwnProperty.call(otMpa, code) ? otMpa[code] : null;
    var lead_no = String(lead);
    if (!leads || !Object.prototype.hasOwnProperty.call(leads, lead_no)) return [];
    var sub_chart = /^[3-7]0C$/.test(code) ? code.slice(0, -1) : "";
    return leads[lead_no].map(function (pane) {
        return { chart_name: shortcut_chart_map_dumm[code], b_number: pane, b_amount: amount,
                 lead_no: lead_no, sub_chart: sub_chart };
    });
}

// A bet on the family of any of its panes: one row per member, head included.
function expand_family_bet(pane, amount) {
    var head = Object.prototype.hasOwnProperty.call(family_map, String(pane)) ? family_map[String(pane)] : null;
    if (head === null) return [];
    return family_head_map[head].map(function (member) {
        return { chart_name: "family_pane", b_number: member, b_amount: amount, lead_no: "", sub_chart: "" };
    });
}

// A motor of kind "sp" or "mp": one row per pane of its list made only of the
// motor digits, in list order.
function expand_motor_bet(kind, digits, amount) {
    var lists = { sp: ["sp_moter", spPaneNumbers], mp: ["mp_moter", mpPaneNumber] };
    if (!Object.prototype.hasOwnProperty.call(lists, kind)) return [];
    return filterNumbers(digits, lists[kind][1]).map(function (pane) {
        return { chart_name: lists[kind][0], b_number: pane, b_amount: amount, lead_no: "", sub_chart: "" };
    });
}
