// Number tables of the bet entry charts: the lead tables behind every
// lead-number chart, the motor lists and the family tables, plus the pure
// rules that turn one lead, family or motor bet into its pending rows. Pure:
// nothing here touches the page, the DOM or storage.

import { FAMILY_CHART, lead_block, motor_chart } from "./chart_catalogue.js";

// The 35 family heads as the family chart lays them out, seven rows of five.
export const FAMILY_HEAD_ROWS = [
    ["128", "129", "120", "130", "140"],
    ["245", "345", "139", "239", "230"],
    ["146", "138", "238", "149", "168"],
    ["380", "156", "247", "167", "249"],
    ["489", "237", "490", "257", "267"],
    ["560", "570", "580", "590", "348"],
    ["227", "499", "166", "338", "500"],
];

// ---- number rules ----

// True when the digit text is ascending with 0 ranked above 9 (0 counts as
// ten); equal digits may follow each other.
export function is_canonical_order(digits) {
    const text = String(digits);
    if (!/^\d+$/.test(text)) return false;
    const rank = function (d) {
        return d === "0" ? 10 : Number(d);
    };
    for (let i = 1; i < text.length; i++) {
        if (rank(text[i - 1]) > rank(text[i])) return false;
    }
    return true;
}

// The same digits rewritten in canonical order: 321 gives 123, 012 gives 120.
export function canonical_pane(digits) {
    const rank = function (d) {
        return d === "0" ? 10 : Number(d);
    };
    return String(digits)
        .split("")
        .sort(function (a, b) {
            return rank(a) - rank(b);
        })
        .join("");
}

// Every digit replaced by its mirror digit (d + 5) mod 10, then rewritten in
// canonical order: 128 gives 367, 455 gives 900.
export function full_mirror(pane) {
    return canonical_pane(
        String(pane)
            .split("")
            .map(function (d) {
                return String((Number(d) + 5) % 10);
            })
            .join(""),
    );
}

// The numbers, in the order given, every digit of which occurs among the
// characters of the motor; repeated motor characters change nothing.
export function panes_of_digits(digits, panes) {
    const motor = String(digits);
    return panes.filter(function (number) {
        return String(number)
            .split("")
            .every(function (digit) {
                return motor.indexOf(digit) >= 0;
            });
    });
}

// ---- tables ----

export const { SP_MOTOR_PANES, MP_MOTOR_PANES, LEAD_TABLES, FAMILY_HEAD_OF, FAMILY_MEMBERS, FAMILY_SIZES } =
    (function build_number_tables() {
        // Digit sums (and lead numbers) as every chart lists them.
        const SUM_ORDER = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"];

        // The lists that cannot be read off a simpler rule, exactly as the charts
        // print them; members ascending, PVT's double pane last. The 40 chart
        // drops from the 60 chart the two panes with two adjacent digits and the
        // mirror digit of one of them; lead 9 does so too (180 289 478 568).
        const GIVEN = {
            "70C": {
                "1": "128 236 245 290 489 560 678",
                "2": "129 156 237 345 390 589 679",
                "3": "120 238 256 346 490 670 689",
                "4": "130 167 239 347 356 590 789",
                "5": "140 230 267 348 456 690 780",
                "6": "123 150 178 349 367 457 790",
                "7": "124 160 278 340 458 467 890",
                "8": "125 134 170 189 378 459 567",
                "9": "126 180 234 289 450 478 568",
                "0": "127 145 190 235 389 569 578",
            },
            "50C": {
                "1": "137 146 380 470 579",
                "2": "138 147 246 480 570",
                "3": "139 148 157 247 580",
                "4": "149 158 248 257 680",
                "5": "159 168 249 258 357",
                "6": "169 240 259 268 358",
                "7": "179 250 269 359 368",
                "8": "260 279 350 369 468",
                "9": "135 270 360 379 469",
                "0": "136 280 370 460 479",
            },
            "ABR": {
                "1": "137 579 678",
                "2": "246 345 480",
                "3": "120 139 157",
                "4": "248 680 789",
                "5": "159 357 456",
                "6": "123 240 268",
                "7": "179 359 890",
                "8": "260 468 567",
                "9": "135 234 379",
                "0": "190 280 460",
            },
            "60C": {
                "1": "128 236 245 290 489 560",
                "2": "129 156 237 390 589 679",
                "3": "238 256 346 490 670 689",
                "4": "130 167 239 347 356 590",
                "5": "140 230 267 348 690 780",
                "6": "150 178 349 367 457 790",
                "7": "124 160 278 340 458 467",
                "8": "125 134 170 189 378 459",
                "9": "126 180 289 450 478 568",
                "0": "127 145 235 389 569 578",
            },
            "40C": {
                "1": "128 236 245 290",
                "2": "129 390 589 679",
                "3": "256 346 670 689",
                "4": "130 239 347 356",
                "5": "140 230 690 780",
                "6": "178 367 457 790",
                "7": "124 340 458 467",
                "8": "125 134 170 189",
                "9": "180 289 478 568",
                "0": "145 235 569 578",
            },
            "30C": {
                "1": "146 380 470",
                "2": "138 147 570",
                "3": "148 247 580",
                "4": "149 158 257",
                "5": "168 249 258",
                "6": "169 259 358",
                "7": "250 269 368",
                "8": "279 350 369",
                "9": "270 360 469",
                "0": "136 370 479",
            },
            "PVT": {
                "1": "290 380 470 560 100",
                "2": "129 138 147 156 110",
                "3": "120 238 247 256 229",
                "4": "130 239 347 356 338",
                "5": "140 249 348 456 447",
                "6": "150 259 358 457 556",
                "7": "160 269 368 467 566",
                "8": "170 279 378 567 477",
                "9": "180 289 478 568 388",
                "0": "190 389 479 569 299",
            },
        };

        function digit_sum(pane) {
            return String((Number(pane[0]) + Number(pane[1]) + Number(pane[2])) % 10);
        }

        function distinct_digits(pane) {
            return Object.keys(
                pane.split("").reduce(function (seen, d) {
                    seen[d] = true;
                    return seen;
                }, {}),
            ).length;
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
        const all_panes = [];
        for (let i = 1; i <= 10; i++) {
            for (let j = i; j <= 10; j++) {
                for (let k = j; k <= 10; k++) {
                    all_panes.push(String(i % 10) + String(j % 10) + String(k % 10));
                }
            }
        }
        all_panes.sort(by_value);

        const sp = {},
            mpt = {};
        SUM_ORDER.forEach(function (d) {
            const of_sum = all_panes.filter(function (p) {
                return digit_sum(p) === d;
            });
            sp[d] = of_sum.filter(function (p) {
                return distinct_digits(p) === 3;
            });
            // The double panes, then the one triple pane of the same digit sum.
            mpt[d] = of_sum
                .filter(function (p) {
                    return distinct_digits(p) === 2;
                })
                .concat(
                    of_sum.filter(function (p) {
                        return distinct_digits(p) === 1;
                    }),
                );
        });

        function per_lead(make) {
            const table = {};
            SUM_ORDER.forEach(function (d) {
                table[d] = make(d);
            });
            return table;
        }

        function split_given(code) {
            return per_lead(function (d) {
                return GIVEN[code][d].split(" ");
            });
        }

        // The panes of the given lists that contain d, read lead by lead 1..9, 0.
        function containing_in_lead_order(lists, d) {
            const found = [];
            SUM_ORDER.forEach(function (lead) {
                lists[lead].forEach(function (p) {
                    if (contains(p, d)) found.push(p);
                });
            });
            return found;
        }

        // CP lead ab: the third digit c runs cyclically from b (so "12" begins with
        // 122 and ends with 112); for a doubled digit the triple pane goes last.
        function cp_members(a, b) {
            const members = [];
            let triple = null;
            for (let step = 0; step < 10; step++) {
                const c = String((Number(b) + step) % 10);
                const pane = canonical_pane(a + b + c);
                if (a === b && c === a) triple = pane;
                else members.push(pane);
            }
            if (triple !== null) members.push(triple);
            return members;
        }

        const abr = split_given("ABR");
        const tables = {
            "SP": per_lead(function (d) {
                return sp[d].slice();
            }),
            "MPT": per_lead(function (d) {
                return mpt[d].slice();
            }),
            "ABC": per_lead(function (d) {
                return sp[d].filter(function (p) {
                    return abr[d].indexOf(p) < 0;
                });
            }),
            "30C": split_given("30C"),
            "40C": split_given("40C"),
            "50C": split_given("50C"),
            "60C": split_given("60C"),
            "70C": split_given("70C"),
            "FLC": per_lead(function (d) {
                return sp[d].slice(1, sp[d].length - 1);
            }),
            "ABR": abr,
            "SPC": per_lead(function (d) {
                return containing_in_lead_order(sp, d);
            }),
            "MPTC": per_lead(function (d) {
                return containing_in_lead_order(mpt, d);
            }),
            "FOD": split_given("50C"),
            "KHT": split_given("70C"),
            "PVT": split_given("PVT"),
            "CP": {},
        };
        SUM_ORDER.forEach(function (a, ia) {
            SUM_ORDER.slice(ia).forEach(function (b) {
                tables.CP[a + b] = cp_members(a, b);
            });
        });

        let sp_motor = [];
        SUM_ORDER.forEach(function (d) {
            sp_motor = sp_motor.concat(sp[d]);
        });

        // The full chart's MP block row by row: row r holds the r-th double pane
        // of each digit sum; the triple row is not part of the motor list.
        const mp_motor = [];
        for (let row = 0; row < 9; row++) {
            SUM_ORDER.forEach((d) => mp_motor.push(mpt[d][row]));
        }

        // Families: flip any subset of the three digits to its mirror digit.
        function family_of(pane) {
            const members = {};
            for (let mask = 0; mask < 8; mask++) {
                const flipped = pane
                    .split("")
                    .map(function (d, pos) {
                        return (mask >> pos) & 1 ? String((Number(d) + 5) % 10) : d;
                    })
                    .join("");
                members[canonical_pane(flipped)] = true;
            }
            return Object.keys(members);
        }

        const heads = [].concat.apply([], FAMILY_HEAD_ROWS);
        const head_of = {},
            members_of = {},
            counts = {};
        all_panes.forEach(function (pane) {
            const family = family_of(pane);
            head_of[pane] = heads.filter(function (h) {
                return family.indexOf(h) >= 0;
            })[0];
        });
        heads.forEach(function (h) {
            members_of[h] = [];
        });
        all_panes.forEach(function (pane) {
            members_of[head_of[pane]].push(pane);
        });
        heads.forEach(function (h) {
            counts[h] = members_of[h].length;
        });

        return {
            SP_MOTOR_PANES: sp_motor,
            MP_MOTOR_PANES: mp_motor,
            LEAD_TABLES: tables,
            FAMILY_HEAD_OF: head_of,
            FAMILY_MEMBERS: members_of,
            FAMILY_SIZES: counts,
        };
    })();

// ---- boxes and expansions ----

const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key);

// The family of a pane as rows of [pane, full mirror], the head's row first.
// A full mirror flips all three digits, so it changes the parity of the count
// of digits below 5: the left column takes the members whose parity matches
// the head's, in family order, and each stands beside its mirror.
export function family_box_rows(head) {
    const family_head = FAMILY_HEAD_OF[String(head)];
    if (family_head === undefined) return [];
    const low_parity = (pane) => pane.split("").filter((d) => Number(d) < 5).length % 2;
    const parity = low_parity(family_head);
    const left = [family_head].concat(
        FAMILY_MEMBERS[family_head].filter((p) => p !== family_head && low_parity(p) === parity),
    );
    return left.map((p) => [p, full_mirror(p)]);
}

// A bet on lead number L of code C: one row per member of the lead's list,
// each at the full amount; the sub charts keep their number in sub_chart.
export function expand_lead_bet(code, lead, amount) {
    const block = lead_block(code);
    const lead_no = String(lead);
    if (!block || !own(LEAD_TABLES[code], lead_no)) return [];
    return LEAD_TABLES[code][lead_no].map((pane) => ({
        chart_name: block.chart,
        b_number: pane,
        b_amount: amount,
        lead_no,
        sub_chart: block.sub_chart,
    }));
}

// A bet on the family of any of its panes: one row per member, head included.
export function expand_family_bet(pane, amount) {
    const head = own(FAMILY_HEAD_OF, String(pane)) ? FAMILY_HEAD_OF[String(pane)] : null;
    if (head === null) return [];
    return FAMILY_MEMBERS[head].map((member) => ({
        chart_name: FAMILY_CHART,
        b_number: member,
        b_amount: amount,
        lead_no: "",
        sub_chart: "",
    }));
}

// The panes of a motor of kind "sp" or "mp" with these digits, in list order.
export function motor_kind_panes(kind, digits) {
    if (kind === "sp") return panes_of_digits(digits, SP_MOTOR_PANES);
    if (kind === "mp") return panes_of_digits(digits, MP_MOTOR_PANES);
    return [];
}

// A motor: one row per pane of its list made only of the motor digits.
export function expand_motor_bet(kind, digits, amount) {
    const chart = motor_chart(kind);
    if (!chart) return [];
    return motor_kind_panes(kind, digits).map((pane) => ({
        chart_name: chart,
        b_number: pane,
        b_amount: amount,
        lead_no: "",
        sub_chart: "",
    }));
}
