// The number tables of the bet entry charts, each proved against the rule it
// stands for. Every expectation is rebuilt here from the 220 panes enumerated
// from scratch, so a wrong member, a missing member or a wrong order in the
// page's tables shows up as a difference.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import * as maps from '../../src/js/rules/number_tables.js';
import { LEAD_CODES } from '../../src/js/rules/chart_catalogue.js';

// ---- independent number rules ----

// Digit sums, lead numbers and chart columns run 1..9 then 0.
const SUMS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'];
const rank = d => (d === '0' ? 10 : Number(d));
const canonical = text => [...text].sort((a, b) => rank(a) - rank(b)).join('');
const mirror = d => String((Number(d) + 5) % 10);
const fullMirror = pane => canonical([...pane].map(mirror).join(''));
const digitSum = pane => String([...pane].reduce((s, d) => s + Number(d), 0) % 10);
const distinct = pane => new Set(pane).size;
const isSingle = pane => distinct(pane) === 3;
const isDouble = pane => distinct(pane) === 2;
const isTriple = pane => distinct(pane) === 1;
const numeric = (a, b) => (a === '000' ? 1000 : Number(a)) - (b === '000' ? 1000 : Number(b));
const adjacent = (x, y) => [1, 9].includes((Number(x) - Number(y) + 10) % 10);
const hasAdjacentPair = pane => adjacent(pane[0], pane[1]) || adjacent(pane[0], pane[2]) || adjacent(pane[1], pane[2]);
const previousDigit = d => String((Number(d) + 9) % 10);
const count = (list, value) => list.filter(x => x === value).length;

// Every three-digit text, and from it every pane once.
const ALL_TEXTS = [];
for (let n = 0; n < 1000; n++) ALL_TEXTS.push(String(n).padStart(3, '0'));
const PANES = [...new Set(ALL_TEXTS.map(canonical))].sort(numeric);

const ofSum = d => PANES.filter(p => digitSum(p) === d);
const singlesOf = d => ofSum(d).filter(isSingle);
const doublesOf = d => ofSum(d).filter(isDouble);
const tripleOf = d => ofSum(d).filter(isTriple);

// The digits form x, x+s, x+2s (mod 10) read from one of them.
function isRun(pane, step) {
    const digits = [...pane].map(Number);
    return digits.some(x => {
        const run = [x, (x + step) % 10, (x + 2 * step) % 10];
        return run.every(d => digits.includes(d)) && new Set(run).size === 3;
    });
}
const isAbr = pane => isSingle(pane) && [1, 2, 4].some(s => isRun(pane, s));

// Two adjacent digits standing with the mirror digit of one of them.
function adjacentWithMirror(pane) {
    const d = [...pane];
    const pairs = [
        [0, 1, 2],
        [0, 2, 1],
        [1, 2, 0],
    ];
    return pairs.some(([i, j, k]) => adjacent(d[i], d[j]) && (d[k] === mirror(d[i]) || d[k] === mirror(d[j])));
}

const seventy = d => singlesOf(d).filter(hasAdjacentPair);
const fifty = d => singlesOf(d).filter(p => !hasAdjacentPair(p));
const abr = d => singlesOf(d).filter(isAbr);
const sixty = d => seventy(d).filter(p => !isRun(p, 1));
const forty = d => sixty(d).filter(p => !adjacentWithMirror(p));
const thirty = d => fifty(d).filter(p => !isAbr(p));
const mpt = d => doublesOf(d).concat(tripleOf(d));
const containingInLeadOrder = (listOf, d) => SUMS.flatMap(lead => listOf(lead)).filter(p => p.includes(d));
function panchvati(d) {
    const withPrevious = ofSum(d).filter(p => p.includes(previousDigit(d)));
    return withPrevious.filter(isSingle).concat(withPrevious.filter(p => !isSingle(p)));
}

// What each lead of each digit-lead code must hold, straight from its rule.
const LEAD_RULES = {
    SP: singlesOf,
    MPT: mpt,
    ABC: d => singlesOf(d).filter(p => !isAbr(p)),
    '30C': thirty,
    '40C': forty,
    '50C': fifty,
    '60C': sixty,
    '70C': seventy,
    FLC: d => singlesOf(d).slice(1, -1),
    ABR: abr,
    SPC: d => containingInLeadOrder(singlesOf, d),
    MPTC: d => containingInLeadOrder(mpt, d),
    FOD: fifty,
    KHT: seventy,
    PVT: panchvati,
};

// The lead codes, with the chart that stores each and its members per lead,
// come from the chart catalogue (its own test holds that table).
const LEAD_CODE_NAMES = Object.keys(LEAD_CODES);

// The family chart's heads, rows of five, with their member counts.
const HEAD_TABLE = [
    [
        ['128', 8],
        ['129', 8],
        ['120', 8],
        ['130', 8],
        ['140', 8],
    ],
    [
        ['245', 8],
        ['345', 8],
        ['139', 8],
        ['239', 8],
        ['230', 8],
    ],
    [
        ['146', 6],
        ['138', 6],
        ['238', 6],
        ['149', 6],
        ['168', 6],
    ],
    [
        ['380', 6],
        ['156', 6],
        ['247', 6],
        ['167', 6],
        ['249', 6],
    ],
    [
        ['489', 6],
        ['237', 6],
        ['490', 6],
        ['257', 6],
        ['267', 6],
    ],
    [
        ['560', 6],
        ['570', 6],
        ['580', 6],
        ['590', 6],
        ['348', 6],
    ],
    [
        ['227', 4],
        ['499', 4],
        ['166', 4],
        ['338', 4],
        ['500', 4],
    ],
];
const HEADS = HEAD_TABLE.flat().map(([head]) => head);

// Families as the closure of single-digit mirror flips.
function familyOf(pane) {
    const seen = new Set([pane]);
    const queue = [pane];
    while (queue.length) {
        const p = queue.shift();
        for (let i = 0; i < 3; i++) {
            const next = canonical(p.slice(0, i) + mirror(p[i]) + p.slice(i + 1));
            if (!seen.has(next)) {
                seen.add(next);
                queue.push(next);
            }
        }
    }
    return [...seen].sort(numeric);
}
// 8, 6 or 4 members as the digits fall into three, two or one mirror pairs.
const familySizeByRule = pane => ({ 3: 8, 2: 6, 1: 4 })[new Set([...pane].map(d => Number(d) % 5)).size];

const split = text => text.split(' ');

// ---- tests ----

describe('numbers', () => {
    it('tells canonical digit order, 0 ranked above 9', () => {
        const cases = [
            ['123', true],
            ['120', true],
            ['100', true],
            ['550', true],
            ['000', true],
            ['190', true],
            ['132', false],
            ['102', false],
            ['010', false],
            ['012', false],
            ['091', false],
            ['1234', true],
            ['12340', true],
            ['1230', true],
            ['1223', true],
            ['1203', false],
            ['1x3', false],
            ['', false],
        ];
        for (const [text, expected] of cases) {
            assert.equal(maps.is_canonical_order(text), expected, text);
        }
        for (const text of ALL_TEXTS) {
            assert.equal(maps.is_canonical_order(text), canonical(text) === text, text);
        }
    });

    it('rewrites any three digits into canonical order', () => {
        for (const [text, expected] of [
            ['321', '123'],
            ['012', '120'],
            ['001', '100'],
            ['505', '550'],
            ['000', '000'],
        ]) {
            assert.equal(maps.canonical_pane(text), expected, text);
        }
        for (const text of ALL_TEXTS) assert.equal(maps.canonical_pane(text), canonical(text), text);
    });

    it('mirrors a pane digit by digit into another pane', () => {
        for (const [pane, expected] of [
            ['128', '367'],
            ['455', '900'],
            ['590', '450'],
            ['000', '555'],
            ['166', '116'],
        ]) {
            assert.equal(maps.full_mirror(pane), expected, pane);
        }
        assert.equal(PANES.length, 220);
        for (const pane of PANES) {
            const m = maps.full_mirror(pane);
            assert.ok(PANES.includes(m), pane);
            assert.deepEqual([...m].sort(), [...pane].map(mirror).sort(), pane);
            assert.equal(maps.full_mirror(m), pane, pane);
        }
    });
});

describe('motor lists', () => {
    it('lists the single panes by digit sum 1..9, 0, ascending within one sum', () => {
        assert.deepEqual(maps.SP_MOTOR_PANES, SUMS.flatMap(singlesOf));
        assert.equal(new Set(maps.SP_MOTOR_PANES).size, 120);
    });

    it('lists the double panes row by row of the full chart MP block', () => {
        const expected = [];
        for (let row = 0; row < 9; row++) for (const d of SUMS) expected.push(doublesOf(d)[row]);
        assert.deepEqual(maps.MP_MOTOR_PANES, expected);
        assert.deepEqual([...maps.MP_MOTOR_PANES].sort(numeric), PANES.filter(isDouble));
        assert.ok(!maps.MP_MOTOR_PANES.some(isTriple));
        assert.deepEqual(
            maps.MP_MOTOR_PANES.slice(0, 20),
            split('100 110 166 112 113 114 115 116 117 118 119 200 229 220 122 277 133 224 144 226'),
        );
    });
});

describe('lead tables', () => {
    it('has one list of its members per lead of every lead code', () => {
        assert.deepEqual(Object.keys(maps.LEAD_TABLES).sort(), [...LEAD_CODE_NAMES].sort());
        for (const code of LEAD_CODE_NAMES) {
            const leads = Object.keys(maps.LEAD_TABLES[code]);
            if (code !== 'CP') assert.deepEqual(leads.sort(), [...SUMS].sort(), code);
            for (const lead of leads) {
                const list = maps.LEAD_TABLES[code][lead];
                assert.equal(list.length, LEAD_CODES[code].panes_per_lead, `${code} ${lead}`);
                assert.equal(new Set(list).size, list.length, `${code} ${lead} repeats a member`);
                assert.ok(
                    list.every(p => PANES.includes(p)),
                    `${code} ${lead}`,
                );
            }
        }
    });

    it('holds for every digit lead exactly the panes its rule selects, in order', () => {
        for (const [code, rule] of Object.entries(LEAD_RULES)) {
            for (const d of SUMS) {
                assert.deepEqual(maps.LEAD_TABLES[code][d], rule(d), `${code} lead ${d}`);
            }
        }
    });

    it('relates the lists of one lead as their rules say', () => {
        // Copies: the checks below sort them.
        const t = (code, d) => [...maps.LEAD_TABLES[code][d]];
        const without = (list, gone) => list.filter(p => !gone.includes(p));
        for (const d of SUMS) {
            // 70C and 50C split the SP list; ABR has one run of each step.
            assert.deepEqual([...t('70C', d), ...t('50C', d)].sort(numeric), t('SP', d), d);
            assert.equal(t('70C', d).filter(p => t('50C', d).includes(p)).length, 0, d);
            for (const step of [1, 2, 4])
                assert.equal(t('ABR', d).filter(p => isRun(p, step)).length, 1, `${d} step ${step}`);
            // 60C drops the step-1 run of 70C, 40C two more, 30C the two runs of 50C.
            assert.deepEqual(
                without(t('70C', d), t('60C', d)),
                t('ABR', d).filter(p => isRun(p, 1)),
                d,
            );
            assert.equal(without(t('60C', d), t('40C', d)).length, 2, d);
            assert.ok(
                t('40C', d).every(p => t('60C', d).includes(p)),
                d,
            );
            assert.deepEqual(
                without(t('50C', d), t('30C', d)),
                t('ABR', d).filter(p => !isRun(p, 1)),
                d,
            );
            assert.deepEqual(without(t('SP', d), t('ABC', d)), t('ABR', d), d);
            // PVT: four single panes then one double pane.
            assert.deepEqual(t('PVT', d).map(distinct), [3, 3, 3, 3, 2], d);
            // SPC and MPTC: every pane with the digit, each once.
            assert.deepEqual(
                t('SPC', d).sort(numeric),
                PANES.filter(p => isSingle(p) && p.includes(d)),
                d,
            );
            assert.deepEqual(
                t('MPTC', d).sort(numeric),
                PANES.filter(p => !isSingle(p) && p.includes(d)),
                d,
            );
        }
    });

    it('prints the lists shown as examples', () => {
        const examples = [
            ['SP', '1', '128 137 146 236 245 290 380 470 489 560 579 678'],
            ['SP', '0', '127 136 145 190 235 280 370 389 460 479 569 578'],
            ['MPT', '1', '100 119 155 227 335 344 399 588 669 777'],
            ['MPT', '0', '118 226 244 299 334 488 550 668 677 000'],
            ['ABC', '1', '128 146 236 245 290 380 470 489 560'],
            ['FLC', '1', '137 146 236 245 290 380 470 489 560 579'],
            [
                'SPC',
                '1',
                '128 137 146 129 138 147 156 120 139 148 157 130 149 158 167 140 159 168 123 150 169 178 124 160 179 125 134 170 189 126 135 180 127 136 145 190',
            ],
            ['MPTC', '1', '100 119 155 110 166 111 112 113 122 177 114 115 133 188 116 117 144 199 118'],
            ['MPTC', '4', '344 499 444 445 400 446 455 447 114 448 466 449 224 440 477 144 244 334 488'],
            ['MPTC', '7', '227 777 778 337 779 788 770 177 447 799 277 377 557 700 477 117 577 667 677'],
            ['40C', '4', '130 239 347 356'],
            ['40C', '9', '180 289 478 568'],
            ['60C', '4', '130 167 239 347 356 590'],
            ['PVT', '1', '290 380 470 560 100'],
            ['CP', '12', '122 123 124 125 126 127 128 129 120 112'],
            ['CP', '10', '100 110 120 130 140 150 160 170 180 190'],
            ['CP', '00', '100 200 300 400 500 600 700 800 900 000'],
        ];
        for (const [code, lead, list] of examples) {
            assert.deepEqual(maps.LEAD_TABLES[code][lead], split(list), `${code} ${lead}`);
        }
    });

    it('gives CP one lead per digit pair in canonical order, members holding both digits', () => {
        const pairs = [];
        SUMS.forEach((a, i) => SUMS.slice(i).forEach(b => pairs.push(a + b)));
        assert.equal(pairs.length, 55);
        assert.deepEqual(Object.keys(maps.LEAD_TABLES.CP).sort(), [...pairs].sort());
        for (const lead of pairs) {
            const [a, b] = lead;
            const members = PANES.filter(p => (a === b ? count([...p], a) >= 2 : p.includes(a) && p.includes(b)));
            // The third digit counts on cyclically from b; a triple pane goes last.
            const third = p => {
                const rest = [...p];
                rest.splice(rest.indexOf(a), 1);
                rest.splice(rest.indexOf(b), 1);
                return rest[0];
            };
            const key = p => (isTriple(p) ? 10 : (Number(third(p)) - Number(b) + 10) % 10);
            members.sort((x, y) => key(x) - key(y));
            assert.deepEqual(maps.LEAD_TABLES.CP[lead], members, lead);
        }
    });
});

describe('families', () => {
    const families = new Map();
    for (const pane of PANES) {
        const members = familyOf(pane);
        families.set(members.join(' '), members);
    }

    it('splits the panes into 35 families, each with one head and the size of its mirror pairs', () => {
        assert.deepEqual(
            maps.FAMILY_HEAD_ROWS,
            HEAD_TABLE.map(row => row.map(([head]) => head)),
        );
        assert.equal(families.size, 35);
        const sizes = Object.fromEntries(HEAD_TABLE.flat());
        for (const members of families.values()) {
            const heads = members.filter(p => HEADS.includes(p));
            assert.equal(heads.length, 1, members.join(' '));
            for (const p of members) assert.equal(members.length, familySizeByRule(p), p);
            assert.equal(members.length, sizes[heads[0]], heads[0]);
        }
    });

    it('maps each pane to its head and each head to its members in ascending order, 000 last', () => {
        for (const members of families.values()) {
            const head = members.find(p => HEADS.includes(p));
            for (const p of members) assert.equal(maps.FAMILY_HEAD_OF[p], head, p);
            assert.deepEqual(maps.FAMILY_MEMBERS[head], members, head);
            assert.equal(maps.FAMILY_SIZES[head], members.length, head);
        }
        assert.equal(Object.keys(maps.FAMILY_HEAD_OF).length, 220);
        assert.deepEqual(Object.keys(maps.FAMILY_MEMBERS).sort(), [...HEADS].sort());
        assert.deepEqual(Object.keys(maps.FAMILY_SIZES).sort(), [...HEADS].sort());
    });

    it('matches the family examples', () => {
        const examples = [
            ['455', '590', '400 450 455 559 590 900'],
            ['900', '590', '400 450 455 559 590 900'],
            ['990', '490', '440 445 459 490 599 990'],
            ['120', '120', '120 125 157 170 256 260 567 670'],
            ['560', '560', '100 150 155 556 560 600'],
            ['166', '166', '111 116 166 666'],
            ['000', '500', '500 550 555 000'],
        ];
        for (const [pane, head, members] of examples) {
            assert.equal(maps.FAMILY_HEAD_OF[pane], head, pane);
            assert.deepEqual(maps.FAMILY_MEMBERS[head], split(members), pane);
        }
    });

    it('lays out each family box as pane and full mirror rows, head first, every member once', () => {
        for (const head of HEADS) {
            const rows = maps.family_box_rows(head);
            assert.deepEqual(rows[0], [head, fullMirror(head)], head);
            for (const row of rows) assert.deepEqual(row, [row[0], fullMirror(row[0])], head);
            assert.deepEqual(rows.flat().sort(numeric), familyOf(head), head);
        }
        const boxes = [
            ['128', '128 367 / 137 268 / 236 178 / 678 123'],
            ['590', '590 450 / 400 559 / 455 900'],
            ['490', '490 459 / 445 990 / 599 440'],
            ['166', '166 116 / 111 666'],
            ['500', '500 550 / 555 000'],
        ];
        for (const [head, box] of boxes) {
            assert.deepEqual(maps.family_box_rows(head), box.split(' / ').map(split), head);
        }
        assert.deepEqual(maps.family_box_rows('321'), []);
    });
});

describe('motor filter', () => {
    it('keeps, in the given order, the numbers made only of motor digits', () => {
        const cases = [
            ['1234', ['321', '125', '112', '4', '44', '5', '123'], ['321', '112', '4', '44', '123']],
            ['11223344', ['321', '125', '112', '4', '44', '5', '123'], ['321', '112', '4', '44', '123']],
            ['4321', ['123', '124'], ['123', '124']],
            ['10', ['100', '110', '120', '000'], ['100', '110', '000']],
            ['', ['1', '12'], []],
            ['1234', [], []],
        ];
        for (const [motor, numbers, expected] of cases) {
            assert.deepEqual(maps.panes_of_digits(motor, numbers), expected, motor);
        }
    });

    it('gives k(k-1)(k-2)/6 single and k(k-1) double panes for k motor digits', () => {
        const order = '1234567890';
        for (let k = 4; k <= 9; k++) {
            for (const motor of [order.slice(0, k), order.slice(10 - k), '13579024'.slice(0, k).padEnd(k, '6')]) {
                const digits = new Set(motor);
                assert.equal(digits.size, k, motor);
                const within = p => [...p].every(d => digits.has(d));
                const sp = maps.panes_of_digits(motor, maps.SP_MOTOR_PANES);
                const mp = maps.panes_of_digits(motor, maps.MP_MOTOR_PANES);
                assert.deepEqual(sp, SUMS.flatMap(singlesOf).filter(within), motor);
                assert.equal(sp.length, (k * (k - 1) * (k - 2)) / 6, motor);
                assert.equal(mp.length, k * (k - 1), motor);
                assert.deepEqual(
                    [...mp].sort(numeric),
                    PANES.filter(p => isDouble(p) && within(p)),
                    motor,
                );
            }
        }
    });

    it('matches the motor examples', () => {
        const cases = [
            ['sp', '1234', '123 124 134 234'],
            ['mp', '1234', '112 113 114 122 133 224 144 233 244 223 334 344'],
            ['sp', '1230', '120 130 230 123'],
        ];
        for (const [kind, motor, panes] of cases) {
            const list = kind === 'sp' ? maps.SP_MOTOR_PANES : maps.MP_MOTOR_PANES;
            assert.deepEqual(maps.panes_of_digits(motor, list), split(panes), `${kind} ${motor}`);
        }
        const mpWithZero = maps.panes_of_digits('1230', maps.MP_MOTOR_PANES);
        for (const p of ['100', '110', '200', '220']) assert.ok(mpWithZero.includes(p), p);
        const mp26 = maps.panes_of_digits('2613', maps.MP_MOTOR_PANES);
        assert.equal(count(mp26, '226'), 1);
        assert.equal(count(mp26, '266'), 1);
    });
});

describe('bet expansion', () => {
    const row = (chart_name, b_number, b_amount, lead_no, sub_chart) => ({
        chart_name,
        b_number,
        b_amount,
        lead_no,
        sub_chart,
    });

    it('expands a lead bet into one row per member at the full amount', () => {
        assert.deepEqual(
            maps.expand_lead_bet('SP', '0', 10),
            split('127 136 145 190 235 280 370 389 460 479 569 578').map(p => row('sp_pane', p, 10, '0', '')),
        );
        assert.deepEqual(
            maps.expand_lead_bet('40C', '4', 5),
            split('130 239 347 356').map(p => row('chart_30', p, 5, '4', '40')),
        );
        for (const code of LEAD_CODE_NAMES) {
            const subChart = /^[3-7]0C$/.test(code) ? code[0] + '0' : '';
            for (const lead of Object.keys(maps.LEAD_TABLES[code])) {
                const rows = maps.expand_lead_bet(code, lead, 250);
                assert.deepEqual(
                    rows,
                    maps.LEAD_TABLES[code][lead].map(p => row(LEAD_CODES[code].chart, p, 250, lead, subChart)),
                    `${code} ${lead}`,
                );
                assert.equal(
                    rows.reduce((s, r) => s + r.b_amount, 0),
                    250 * LEAD_CODES[code].panes_per_lead,
                    `${code} ${lead}`,
                );
            }
        }
    });

    it('expands nothing for an unknown code, lead or pane', () => {
        const cases = [
            () => maps.expand_lead_bet('XX', '1', 10),
            () => maps.expand_lead_bet('SP', '12', 10),
            () => maps.expand_lead_bet('CP', '21', 10),
            () => maps.expand_lead_bet('SPM', '1234', 10),
            () => maps.expand_lead_bet('KT', '128', 10),
            () => maps.expand_family_bet('321', 10),
            () => maps.expand_family_bet('12', 10),
            () => maps.expand_motor_bet('xp', '1234', 10),
        ];
        for (const expand of cases) assert.deepEqual(expand(), [], expand.toString());
    });

    it('expands a family bet on any pane into its whole family', () => {
        for (const [pane, members] of [
            ['455', '400 450 455 559 590 900'],
            ['990', '440 445 459 490 599 990'],
        ]) {
            assert.deepEqual(
                maps.expand_family_bet(pane, 10),
                split(members).map(p => row('family_pane', p, 10, '', '')),
                pane,
            );
        }
        for (const pane of PANES) {
            const rows = maps.expand_family_bet(pane, 3);
            assert.deepEqual(
                rows,
                familyOf(pane).map(p => row('family_pane', p, 3, '', '')),
                pane,
            );
            assert.equal(rows.length * 3, 3 * maps.FAMILY_SIZES[maps.FAMILY_HEAD_OF[pane]], pane);
        }
    });

    it('expands a motor into the panes of its list', () => {
        const cases = [
            ['sp', '1234', 1000, 'sp_moter', '123 124 134 234', 4000],
            ['mp', '1234', 250, 'mp_moter', '112 113 114 122 133 224 144 233 244 223 334 344', 3000],
            ['sp', '1230', 100, 'sp_moter', '120 130 230 123', 400],
        ];
        for (const [kind, digits, amount, chart, panes, total] of cases) {
            const rows = maps.expand_motor_bet(kind, digits, amount);
            assert.deepEqual(
                rows,
                split(panes).map(p => row(chart, p, amount, '', '')),
                `${kind} ${digits}`,
            );
            assert.equal(
                rows.reduce((s, r) => s + r.b_amount, 0),
                total,
                `${kind} ${digits}`,
            );
        }
    });
});
