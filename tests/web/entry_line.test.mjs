// The entry line of the search inputs: typing filter, submission check,
// expansion into pending rows, summary tiles, tile deletion, motors and the
// placeholder cycle of the global input. Amounts are whole paise.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as page from '../../src/js/rules/entry_line.js';
import { ticket_bet_lines } from '../../src/js/rules/ticket_record.js';
import { LEAD_CODES } from '../../src/js/rules/chart_catalogue.js';

// Types text one character at a time, filtering after each input event.
function typeIntoEntry(text) {
    let value = '';
    for (const character of text) value = page.filter_entry_text(value + character);
    return value;
}

function accepted(text) {
    const { entry, problem } = page.read_entry_line(text);
    assert.equal(problem, undefined, `${text} should be accepted`);
    return entry;
}

function rowsOf(text) {
    return page.entry_rows(accepted(text));
}

// Pending rows as a chart would store them, amounts in paise.
function stored(chart_name, numbers, amount, lead_no = '', sub_chart = '') {
    return numbers.split(' ').map(b_number => ({ chart_name, b_number, amount, lead_no, sub_chart }));
}

const SP_LEAD_1 = '128 137 146 236 245 290 380 470 489 560 579 678';
const CP_LEAD_12 = '122 123 124 125 126 127 128 129 120 112';
const FAMILY_560 = '100 150 155 556 560 600';
const SP_MOTOR_1234 = '123 124 134 234';
const MP_MOTOR_1234 = '112 113 114 122 133 224 144 233 244 223 334 344';

// The codes of one-digit leads as the chart catalogue gives them (its own
// test holds the table): [code, stored chart_name, sub_chart, panes per lead].
const ONE_DIGIT_CODES = Object.values(LEAD_CODES)
    .filter(block => block.lead_length === 1)
    .map(block => [block.code, block.chart, block.sub_chart, block.panes_per_lead]);

test('typing filter: what stays in the input after typing character by character', () => {
    const cases = [
        // number order and distinct digits
        ['132', '13'],
        ['120', '120'],
        ['100', '100'],
        ['550', '550'],
        ['000', '000'],
        ['102', '10'],
        ['010', '01'],
        ['1223', '122'],
        ['1234', '1234'],
        ['12340', '12340'],
        ['21', '21'],
        ['132x10', '13x10'],
        ['1234567890', '1234567890'],
        ['12345678901', '1234567890'],
        ['1234567890x10-SPM', '1234567890x10-SPM'],
        // the x, the amount and its decimals
        ['x', ''],
        ['.5', '5'],
        ['-', ''],
        ['1a', '1'],
        ['1X10', '110'],
        ['12xx', '12x'],
        ['12x', '12x'],
        ['12x10.55', '12x10.5'],
        ['12x.5', '12x.5'],
        ['12x10.', '12x10.'],
        ['1x1.5.', '1x1.5'],
        ['1x12345678901', '1x1234567890'],
        ['5x10a', '5x10'],
        ['1-', '1'],
        // codes by the length of the number
        ['1x10-SPM', '1x10-SP'],
        ['1x10-sp', '1x10-SP'],
        ['1x10-mptc', '1x10-MPTC'],
        ['1x10-40C', '1x10-40C'],
        ['1x10-80', '1x10-'],
        ['1x10-', '1x10-'],
        ['1x10-KT', '1x10-K'],
        ['12x10-C', '12x10-C'],
        ['12x10-ABCD', '12x10-ABCD'],
        ['12x10-ABCDE', '12x10-ABCD'],
        ['123x20-kt', '123x20-KT'],
        ['123x20-KTX', '123x20-KT'],
        ['123x20-S', '123x20-'],
        ['1234x10-S', '1234x10-S'],
        ['1234x10-mpm', '1234x10-MPM'],
        ['1234x10-K', '1234x10-'],
        ['1234x10-SPC', '1234x10-SP'],
    ];
    for (const [typed, shown] of cases) assert.equal(typeIntoEntry(typed), shown, typed);
});

test('typing filter: one input event removes at most its last character', () => {
    const cases = [
        ['13245', '1324'],
        ['1X', '1'],
        ['1x10-spm', '1x10-SP'],
        ['12x10.55', '12x10.5'],
        ['1x10-sp', '1x10-SP'],
        ['5x1.2.3', '5x1.2.'],
        ['', ''],
        // a second x is refused even where a code could stand
        ['12x10-x', '12x10-'],
        // the number order is tested only until the x is there
        ['132x10', '132x10'],
    ];
    for (const [text, shown] of cases) assert.equal(page.filter_entry_text(text), shown, text);
});

test('submission: accepted lines and what they enter', () => {
    const cases = [
        ['5x10', '5', 1000, ''],
        ['5x0', '5', 0, ''],
        ['12x.5', '12', 50, ''],
        ['12x10.', '12', 1000, ''],
        ['21x10', '21', 1000, ''],
        ['128x10.5', '128', 1050, ''],
        ['000x10', '000', 1000, ''],
        ['5x010', '5', 1000, ''],
        ['1x10-SP', '1', 1000, 'SP'],
        ['0x5-40C', '0', 500, '40C'],
        ['12x10-CP', '12', 1000, 'CP'],
        ['10x10-CP', '10', 1000, 'CP'],
        ['00x10-CP', '00', 1000, 'CP'],
        ['90x10-CP', '90', 1000, 'CP'],
        ['123x20-KT', '123', 2000, 'KT'],
        ['1234x10-SPM', '1234', 1000, 'SPM'],
        ['1230x2.5-MPM', '1230', 250, 'MPM'],
        ['1234567890x10-SPM', '1234567890', 1000, 'SPM'],
        ['1234567890x1234567890.5-MPM', '1234567890', 123456789050, 'MPM'],
    ];
    for (const [text, number, amount, code] of cases) {
        assert.deepEqual(page.read_entry_line(text), { entry: { number, amount, code } }, text);
    }
    for (const [code] of ONE_DIGIT_CODES) assert.equal(accepted(`7x1-${code}`).code, code);
});

test('submission: refused lines', () => {
    const cases = [
        // no amount, or no digit in it
        '',
        '12',
        '12x',
        '12x-CP',
        '12x.',
        '12x.-CP',
        'x10',
        // shape, x and amount form
        '1X10',
        '12x10.55',
        '1x10x',
        '12xx10',
        '5x1.2.3',
        '5x1..',
        '1x12345678901',
        '-1x10',
        '1x10a',
        // number order and distinct digits
        '132x10',
        '102x10',
        '010x10',
        '1223x10-SPM',
        '1200x10-MPM',
        '12345678901x10-SPM',
        // code must be exactly one allowed for the length
        '12x10-C',
        '1x10-',
        '1x10-SPM',
        '1x10-CP',
        '1x10-KT',
        '12x10-SP',
        '12x10-CPX',
        '123x10-CP',
        '123x10-SPM',
        '1234x10-KT',
        '1234x10-SP',
        '1x10-80C',
        '1x10-C',
        // the plain form names no chart for four or more digits
        '1234x10',
        '1234567890x10',
        // CP leads are canonical pairs only
        '21x10-CP',
        '01x10-CP',
        '09x10-CP',
        '98x10-CP',
    ];
    // Each refusal says why; none is taken.
    for (const text of cases) {
        const read = page.read_entry_line(text);
        assert.equal(read.entry, undefined, text);
        assert.match(read.problem, /\w.*\.$/, text);
    }
});

test('a refused line says what is wrong with it', () => {
    const cases = [
        ['', 'Type a bet first, for example 123x10 or 1x10-SP.'],
        ['321', 'Write the bet as the number, x and the amount, for example 123x10 or 1x10-SP.'],
        ['123x', 'Give the amount after the x, for example 123x10 or 1x10-SP.'],
        ['321x10', '321 is not in chart order: write its digits as the chart shows them.'],
        ['1234x10', '1234 needs a code after the amount: 1234x10-SPM, for example.'],
        ['12x10-SP', 'The code SP does not go with 12.'],
        ['21x10-CP', '21 is not a CP lead: write its digits in chart order.'],
    ];
    for (const [text, problem] of cases) assert.deepEqual(page.read_entry_line(text), { problem }, text);
});

test('expansion: plain lines are one row at the amount in paise', () => {
    const cases = [
        ['5x010', 'singlal', '5', 1000],
        ['21x10.', 'jodi', '21', 1000],
        ['12x.5', 'jodi', '12', 50],
        ['128x10', 'full_chart', '128', 1000],
        ['000x0', 'full_chart', '000', 0],
    ];
    for (const [text, chart_name, b_number, amount] of cases) {
        assert.deepEqual(rowsOf(text), [{ chart_name, b_number, amount, lead_no: '', sub_chart: '' }], text);
    }
});

test('expansion: every one-digit code writes its lead list under its chart', () => {
    for (const [code, chart_name, sub_chart, panes] of ONE_DIGIT_CODES) {
        for (const lead of ['1', '0']) {
            const rows = rowsOf(`${lead}x2.5-${code}`);
            assert.equal(rows.length, panes, `${lead}-${code}`);
            assert.equal(new Set(rows.map(row => row.b_number)).size, panes, `${lead}-${code} distinct panes`);
            for (const row of rows) {
                assert.deepEqual(
                    { ...row, b_number: '' },
                    { chart_name, b_number: '', amount: 250, lead_no: lead, sub_chart },
                );
            }
        }
    }
    assert.deepEqual(rowsOf('1x10-SP'), stored('sp_pane', SP_LEAD_1, 1000, '1'));
    assert.deepEqual(rowsOf('1x10-40C'), stored('chart_30', '128 236 245 290', 1000, '1', '40'));
    assert.deepEqual(rowsOf('4x10-40C'), stored('chart_30', '130 239 347 356', 1000, '4', '40'));
});

test('expansion: CP pairs, KT families and SPM/MPM motors', () => {
    const sorted = rows => rows.map(row => row.b_number).sort();
    assert.deepEqual(sorted(rowsOf('12x10-CP')), CP_LEAD_12.split(' ').sort());
    assert.deepEqual(sorted(rowsOf('10x10-CP')), '100 110 120 130 140 150 160 170 180 190'.split(' ').sort());
    assert.deepEqual(sorted(rowsOf('00x10-CP')), '100 200 300 400 500 600 700 800 900 000'.split(' ').sort());
    for (const row of rowsOf('12x10-CP'))
        assert.deepEqual(
            { ...row, b_number: '' },
            { chart_name: 'cp', b_number: '', amount: 1000, lead_no: '12', sub_chart: '' },
        );

    const families = [
        ['100', FAMILY_560],
        ['560', FAMILY_560],
        ['455', '400 450 455 559 590 900'],
        ['120', '120 125 157 170 256 260 567 670'],
        ['000', '500 550 555 000'],
    ];
    for (const [pane, members] of families) {
        assert.deepEqual(sorted(rowsOf(`${pane}x10-KT`)), members.split(' ').sort(), pane);
    }
    assert.deepEqual(rowsOf('100x10-KT').map(row => ({ ...row, b_number: '' }))[0], {
        chart_name: 'family_pane',
        b_number: '',
        amount: 1000,
        lead_no: '',
        sub_chart: '',
    });

    assert.deepEqual(rowsOf('1234x10-SPM'), stored('sp_moter', SP_MOTOR_1234, 1000));
    assert.deepEqual(rowsOf('1234x10-MPM'), stored('mp_moter', MP_MOTOR_1234, 1000));
    // k distinct digits: k(k-1)(k-2)/6 single panes, k(k-1) double panes.
    const motors = [
        ['12345', 10, 20],
        ['123456789', 84, 72],
        ['1234567890', 120, 90],
    ];
    for (const [digits, sp, mp] of motors) {
        assert.equal(rowsOf(`${digits}x1-SPM`).length, sp, `${digits} SP`);
        assert.equal(rowsOf(`${digits}x1-MPM`).length, mp, `${digits} MP`);
    }
});

test('motor kind and the chart that shows an entry', () => {
    const cases = [
        ['5x10', null, 'singlal'],
        ['21x10', null, 'jodi'],
        ['128x10', null, 'full_chart'],
        ['1x10-SP', null, 'sp_pane'],
        ['1x10-30C', null, 'chart_30'],
        ['1x10-70C', null, 'chart_30'],
        ['1x10-FOD', null, 'fhodi_pane'],
        ['12x10-CP', null, 'cp'],
        ['123x10-KT', null, 'family_pane'],
        ['1234x10-SPM', 'sp', 'sp_moter'],
        ['1234x10-MPM', 'mp', 'mp_moter'],
    ];
    for (const [text, kind, chart] of cases) {
        const entry = accepted(text);
        assert.equal(page.entry_motor_kind(entry), kind, text);
        assert.equal(page.entry_target_chart(entry), chart, text);
    }
});

test('motor entries: replacing another kept motor, and the stake its rows add up to', () => {
    // line, digits kept so far, replaces them, the motor's stake in paise
    const cases = [
        ['1234x10-SPM', null, false, 4000],
        ['1234x10-SPM', '1234', false, 4000],
        ['1256x10-SPM', '1234', true, 4000],
        ['1234x10-MPM', null, false, 12000],
        ['1234x10-MPM', '12345', true, 12000],
        ['12345x2.5-SPM', '', false, 2500],
        ['1234x.1-SPM', null, false, 40],
        ['12345x.1-MPM', null, false, 200],
    ];
    for (const [text, kept, replaces, stake] of cases) {
        const entry = accepted(text);
        assert.equal(page.entry_replaces_motor(entry, kept), replaces, `${text} after ${kept}`);
        const rows = page.entry_rows(entry);
        assert.equal(
            rows.reduce((sum, row) => sum + row.amount, 0),
            stake,
            text,
        );
        // The motor, given its digits, reads back as one bet at that stake.
        const motors = { [page.entry_motor_kind(entry)]: entry.number };
        assert.deepEqual(ticket_bet_lines(rows, motors), [page.tile_text(entry.number, stake, entry.code)], text);
    }
    for (const text of ['1x10-SP', '5x10', '123x10-KT'])
        assert.equal(page.entry_replaces_motor(accepted(text), '1234'), false, text);
});

test('tiles: text, matching by number and code, and merged amounts', () => {
    const texts = [
        ['5', 2000, '', '5x20'],
        ['1', 1000, 'SP', '1x10-SP'],
        ['12', 30, 'CP', '12x0.3-CP'],
        ['07', 5, '', '07x0.05'],
        ['5', 1050, '', '5x10.5'],
    ];
    for (const [number, amount, code, text] of texts) assert.equal(page.tile_text(number, amount, code), text);

    const pairs = [
        ['5x10', '5x20', true],
        ['1x10-SP', '1x5-SP', true],
        ['1x10-SP', '1x10-MPT', false],
        ['12x10', '21x10', false],
        ['1x10', '1x10-SP', false],
        ['123x10-KT', '123x10', false],
        ['1x10-40C', '1x10-30C', false],
    ];
    for (const [a, b, same] of pairs) assert.equal(page.same_tile(a, b), same, `${a} / ${b}`);

    const merges = [
        ['5x10', '5x10', '5x20'],
        ['1x10-SP', '1x5-SP', '1x15-SP'],
        ['5x0.1', '5x.2', '5x0.3'],
        ['5x10.', '5x.5', '5x10.5'],
        ['5x010', '5x10', '5x20'],
        ['5x10', '5x0', '5x10'],
        ['1x10-SP', '1x10-MPT', null],
        ['12x10', '21x10', null],
        ['5x10', '5x10-SP', null],
    ];
    for (const [old_text, typed, merged] of merges) {
        assert.equal(page.merge_tile_amount(old_text, accepted(typed)), merged, `${old_text} + ${typed}`);
    }
});

test('tiles rebuilt from the pending rows', () => {
    const sp_motor = { sp: '1234', mp: null };
    const no_motor = { sp: null, mp: null };
    const spMotorRows = stored('sp_moter', SP_MOTOR_1234, 2000);
    const cases = [
        [
            'plain rows',
            no_motor,
            [...stored('singlal', '5', 1000), ...stored('jodi', '21', 250), ...stored('full_chart', '128 3', 1000)],
            ['5x10', '21x2.5', '128x10', '3x10'],
        ],
        ['a family shows under its head', no_motor, stored('family_pane', FAMILY_560, 1000), ['560x10-KT']],
        ['a family without its head row shows nothing', no_motor, stored('family_pane', '100 150', 1000), []],
        ['the motor once, at the amount per pane', sp_motor, spMotorRows, ['1234x20-SPM']],
        [
            'a motor at the mean of its rows',
            sp_motor,
            [...stored('sp_moter', '123', 5000), ...stored('sp_moter', '124 134 234', 1000)],
            ['1234x20-SPM'],
        ],
        ['no motor tile without its digits', no_motor, spMotorRows, []],
        ['no motor tile without motors at all', undefined, spMotorRows, []],
        ['no motor tile without rows', sp_motor, stored('singlal', '5', 1000), ['5x10']],
        ['no motor tile for a stake of 0', sp_motor, stored('sp_moter', SP_MOTOR_1234, 0), []],
        ['no motor tile for digits 0', { sp: '0', mp: null }, spMotorRows, []],
        ['no motor tile for fewer than four digits', { sp: '123', mp: null }, spMotorRows, []],
        ['the MP motor', { sp: null, mp: '1234' }, stored('mp_moter', MP_MOTOR_1234, 1000), ['1234x10-MPM']],
        [
            'both motors',
            { sp: '1234', mp: '1234' },
            [...spMotorRows, ...stored('mp_moter', MP_MOTOR_1234, 500)],
            ['1234x20-SPM', '1234x5-MPM'],
        ],
        [
            'sub chart rows show as their own code',
            no_motor,
            [
                ...stored('chart_30', '128 236 245 290', 1000, '1', '40'),
                ...stored('chart_30', '146 380 470', 500, '1', '30'),
            ],
            ['1x10-40C', '1x5-30C'],
        ],
        [
            'one tile per code and lead, at its first row',
            no_motor,
            [
                ...stored('sp_pane', '128', 3000, '1'),
                ...stored('sp_pane', SP_LEAD_1.slice(4), 1000, '1'),
                ...stored('sp_pane', '129 138', 1000, '2'),
                ...stored('sp_common', '128', 500, '1'),
                ...stored('cp', CP_LEAD_12, 1000, '12'),
            ],
            ['1x30-SP', '2x10-SP', '1x5-SPC', '12x10-CP'],
        ],
        ['lead chart rows without a lead show nothing', no_motor, stored('sp_pane', '128', 1000), []],
        [
            'tiles follow the order of entry',
            sp_motor,
            [
                ...stored('jodi', '21', 500),
                ...spMotorRows,
                ...stored('mp_pane', '100 119', 500, '1'),
                ...stored('singlal', '5', 2000),
            ],
            ['21x5', '1234x20-SPM', '1x5-MPT', '5x20'],
        ],
    ];
    for (const [name, motors, rows, tiles] of cases) assert.deepEqual(page.tiles_from_rows(rows, motors), tiles, name);
});

test('deleting a tile: the store rows and motor it removes', () => {
    const deletes = (chart_name, numbers, lead_no = '', sub_chart = '') =>
        numbers.split(' ').map(b_number => ({ chart_name, b_number, lead_no, sub_chart }));
    const sortedPlan = plan => ({
        ...plan,
        deletes: [...plan.deletes].sort((a, b) => a.b_number.localeCompare(b.b_number)),
    });
    const cases = [
        ['5x20', { deletes: deletes('singlal', '5'), motor: null }],
        ['21x10', { deletes: deletes('jodi', '21'), motor: null }],
        ['128x10', { deletes: deletes('full_chart', '128'), motor: null }],
        ['1x10-SP', { deletes: deletes('sp_pane', SP_LEAD_1, '1'), motor: null }],
        ['1x10-40C', { deletes: deletes('chart_30', '128 236 245 290', '1', '40'), motor: null }],
        ['12x10-CP', { deletes: deletes('cp', CP_LEAD_12, '12'), motor: null }],
        ['560x10-KT', { deletes: deletes('family_pane', FAMILY_560), motor: null }],
        ['100x10-KT', { deletes: deletes('family_pane', FAMILY_560), motor: null }],
        ['1234x20-SPM', { deletes: [], motor: 'sp' }],
        ['1234x20-MPM', { deletes: [], motor: 'mp' }],
    ];
    for (const [text, plan] of cases) {
        assert.deepEqual(sortedPlan(page.tile_delete_plan(text)), sortedPlan(plan), text);
    }
});

test('placeholder cycle: each text typed, held, erased, then a pause before the next', () => {
    const cycle = ['Add Bet Here.', '123x20-KT', '123x50', '10x10-CP', '1x10-SP', '555x100'];
    const expected = [];
    for (const word of cycle) {
        for (let i = 1; i <= word.length; i++) expected.push([word.slice(0, i), i < word.length ? 80 : 1000]);
        for (let i = word.length - 1; i >= 0; i--) expected.push([word.slice(0, i), i > 0 ? 30 : 400]);
    }
    // Two rounds: the cycle starts over endlessly.
    let state = null;
    const shown = [];
    for (let i = 0; i < 2 * expected.length; i++) {
        const step = page.placeholder_step(state);
        shown.push([step.text, step.delay]);
        state = step.next_state;
    }
    assert.deepEqual(shown, [...expected, ...expected]);
});
