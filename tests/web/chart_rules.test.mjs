// The pure rules of bet entry: amounts, the play total, the cell entry rule,
// the full chart's entry box, the chart layouts, the strip's ends, lead order
// and the motors. Amounts are whole paise.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { amount_field_problem, play_total_text, rupees_text, to_paise } from '../../src/js/rules/amounts.js';
import { lead_block } from '../../src/js/rules/chart_catalogue.js';
import { LEAD_TABLES, MP_MOTOR_PANES } from '../../src/js/rules/number_tables.js';
import {
    canonical_digits,
    cell_entry_outcome,
    filter_full_entry_text,
    full_chart_blocks,
    jodi_chart_rows,
    lead_order,
    motor_panes,
    read_full_entry,
    strip_overflow,
    toggle_motor_digit,
} from '../../src/js/rules/chart_rules.js';

// Types text one character at a time, filtering after each input event.
function typeIntoFullEntry(text) {
    let value = '';
    for (const character of text) value = filter_full_entry_text(value + character);
    return value;
}

test('play total: the sum rounded to one decimal, times the selected draws', () => {
    const cases = [
        [1250, 3, '37.5'],
        [1000, 2, '20'],
        [1250, 0, '0'],
        [null, 3, '0'],
        [undefined, 1, '0'],
        [0, 4, '0'],
        [15, 3, '0.6'],
        [to_paise(0.1) + to_paise(0.2), 1, '0.3'],
        [435, 1, '4.4'],
        [to_paise(1.25) + to_paise(3.1), 2, '8.8'],
        [1225, 3, '36.9'],
        [1234, 2, '24.6'],
        [1750, 1, '17.5'],
        [250, 7, '17.5'],
    ];
    for (const [sum, draws, shown] of cases) assert.equal(play_total_text(sum, draws), shown, `${sum} x ${draws}`);
});

test('amounts: rupees read into whole paise, paise written as plain decimals', () => {
    const read = [
        [10, 1000],
        ['10', 1000],
        ['10.', 1000],
        ['.5', 50],
        ['010', 1000],
        [2.5, 250],
        [4.35, 435],
        [0.1 + 0.2, 30],
        ['1234567890.5', 123456789050],
        [0, 0],
    ];
    for (const [rupees, paise] of read) assert.equal(to_paise(rupees), paise, String(rupees));
    const written = [
        [1000, '10'],
        [250, '2.5'],
        [1750, '17.5'],
        [5, '0.05'],
        [to_paise(0.1) + to_paise(0.2), '0.3'],
        [750 + 250 + 250, '12.5'],
        [0, '0'],
    ];
    for (const [paise, shown] of written) assert.equal(rupees_text(paise), shown, String(paise));
});

test('an amount typed for a money action: empty or not above 0 is refused with a sentence', () => {
    const cases = [
        ['100', null],
        [' 2.5 ', null],
        ['.5', null],
        ['', 'Enter the amount first.'],
        ['   ', 'Enter the amount first.'],
        ['0', 'Enter an amount above 0, for example 100.'],
        ['-5', 'Enter an amount above 0, for example 100.'],
        ['1e3', 'Enter an amount above 0, for example 100.'],
        ['abc', 'Enter an amount above 0, for example 100.'],
    ];
    for (const [typed, problem] of cases) assert.equal(amount_field_problem(typed), problem, typed);
});

test('cell entry rule: insert, add to the shown tag, delete only a tag, nothing without an amount', () => {
    const cases = [
        [null, 1000, { action: 'insert', amount: 1000 }],
        [2000, 1000, { action: 'update', amount: 3000 }],
        [250, 250, { action: 'update', amount: 500 }],
        [3000, -1, { action: 'delete' }],
        [null, -1, { action: 'none' }],
        [1000, 0, { action: 'none' }],
        [null, 0, { action: 'none' }],
        [10, 20, { action: 'update', amount: 30 }],
    ];
    for (const [shown, amount, outcome] of cases) {
        assert.deepEqual(cell_entry_outcome(shown, amount), outcome, `${shown} with ${amount}`);
    }
});

test('full chart entry box: the typing filter removes the character that breaks a rule', () => {
    const cases = [
        ['128x50', '128x50'],
        ['5x20', '5x20'],
        ['000x10', '000x10'],
        ['0x10', '0x10'],
        ['100x1.5', '100x1.5'],
        ['12x', '12'],
        ['12x5', '125'],
        ['132x', '132'],
        ['128x1.55', '128x1.5'],
        ['1234', '123'],
        ['x', ''],
        ['128xx', '128x'],
        ['128x5.5.', '128x5.5'],
        ['1a', '1'],
        ['321', '321'],
        ['1.5', '1.5'],
    ];
    for (const [typed, shown] of cases) assert.equal(typeIntoFullEntry(typed), shown, typed);
    // One character per input event: a pasted text loses only its last one.
    assert.equal(filter_full_entry_text('12345'), '1234');
});

test('full chart entry box: what a submission enters, or why it is refused', () => {
    const cell = 'Type a digit or a pane of the chart, with x and an amount if you like: 128x10.';
    const cases = [
        ['128x50', 1000, { number: '128', amount: 5000 }],
        ['128', 1000, { number: '128', amount: 1000 }],
        ['5', 1000, { number: '5', amount: 1000 }],
        ['128', -1, { number: '128', amount: -1 }],
        ['128x50', -1, { number: '128', amount: 5000 }],
        ['000x10', 0, { number: '000', amount: 1000 }],
        ['0x10', 0, { number: '0', amount: 1000 }],
        ['100x1.5', 0, { number: '100', amount: 150 }],
        // Refused, the text kept: nothing would be staked.
        ['321', 1000, '321 is not in chart order: write its digits as the chart shows them.'],
        ['132x5', 1000, '132 is not in chart order: write its digits as the chart shows them.'],
        ['128', 0, 'Choose an amount first, or write it after an x: 128x10.'],
        ['128x0', 1000, 'Give an amount above 0 after the x: 128x10.'],
        ['1x', 1000, 'Give the amount after the x: 1x10.'],
        ['128x', 1000, 'Give the amount after the x: 128x10.'],
        ['128x5.', 1000, 'Give the amount after the x: 128x10.'],
        ['1.5', 1000, cell],
        ['12', 1000, cell],
        ['', 1000, cell],
        ['x5', 1000, cell],
        ['1234', 1000, cell],
    ];
    for (const [text, selected, outcome] of cases) {
        const read = read_full_entry(text, selected);
        assert.deepEqual(read, typeof outcome === 'string' ? { problem: outcome } : { entry: outcome }, text);
    }
});

test('chart layouts: full chart blocks by digit sum, jodi rows by last digit', () => {
    const blocks = full_chart_blocks();
    assert.equal(blocks.sp.length, 12);
    assert.equal(blocks.mp.length, 10);
    assert.deepEqual(blocks.sp[0], '128 129 120 130 140 123 124 125 126 127'.split(' '));
    assert.deepEqual(blocks.sp[11], '678 679 689 789 780 790 890 567 568 578'.split(' '));
    assert.deepEqual(blocks.mp[0], '100 110 166 112 113 114 115 116 117 118'.split(' '));
    assert.deepEqual(blocks.mp[9], '777 444 111 888 555 222 999 666 333 000'.split(' '));
    // Every pane appears once; the double-pane rows are the MP motor's list.
    assert.equal(new Set([...blocks.sp.flat(), ...blocks.mp.flat()]).size, 220);
    assert.deepEqual(blocks.mp.slice(0, 9).flat(), MP_MOTOR_PANES);
    const jodi = jodi_chart_rows();
    assert.deepEqual(jodi[0], '01 11 21 31 41 51 61 71 81 91'.split(' '));
    assert.deepEqual(jodi[1].slice(0, 3), ['02', '12', '22']);
    assert.deepEqual(jodi[9], '00 10 20 30 40 50 60 70 80 90'.split(' '));
    assert.equal(new Set(jodi.flat()).size, 100);
});

test('chart strip: a button lies beyond an end only a whole pixel away', () => {
    const cases = [
        // scroll top, box height, content height
        [0, 500, 500, { above: false, below: false }],
        [0, 500, 500.5, { above: false, below: false }],
        [0, 500, 501, { above: false, below: true }],
        [0, 500, 502, { above: false, below: true }],
        [0.5, 500, 800, { above: false, below: true }],
        [1, 500, 800, { above: true, below: true }],
        [299, 500, 800, { above: true, below: true }],
        [299.5, 500, 800, { above: true, below: false }],
        [300, 500, 800, { above: true, below: false }],
    ];
    for (const [top, height, content, ends] of cases) {
        assert.deepEqual(strip_overflow(top, height, content), ends, `${top} ${height} ${content}`);
    }
});

test('lead order: digits 1 to 9 then 0; CP pairs from 00, each first digit with 0 first', () => {
    assert.deepEqual(lead_order('SP'), '1 2 3 4 5 6 7 8 9 0'.split(' '));
    const cp = lead_order('CP');
    assert.equal(cp.length, 55);
    assert.deepEqual(cp.slice(0, 13), '00 10 11 12 13 14 15 16 17 18 19 20 22'.split(' '));
    assert.deepEqual(cp.slice(-5), '80 88 89 90 99'.split(' '));
    assert.deepEqual([...cp].sort(), Object.keys(LEAD_TABLES.CP).sort(), 'every CP lead of the table, once');
    for (const [code, sub] of [
        ['30C', '30'],
        ['70C', '70'],
        ['SP', ''],
        ['CP', ''],
        ['SPC', ''],
    ]) {
        assert.equal(lead_block(code).sub_chart, sub, code);
    }
});

test('motor digits: canonical order, toggling, at most nine, panes only from four digits', () => {
    assert.equal(canonical_digits('0312'), '1230');
    const cases = [
        ['', '0', '0'],
        ['123', '0', '1230'],
        ['1230', '3', '120'],
        ['123456789', '0', '123456789'],
        ['12345678', '0', '123456780'],
        ['1234', '1', '234'],
    ];
    for (const [digits, digit, after] of cases)
        assert.equal(toggle_motor_digit(digits, digit), after, `${digits} + ${digit}`);
    assert.deepEqual(motor_panes('sp', '123'), []);
    assert.deepEqual(motor_panes('sp', '1230'), ['120', '130', '230', '123']);
    assert.equal(motor_panes('sp', '123456789').length, 84);
    assert.equal(motor_panes('mp', '123456789').length, 72);
    assert.deepEqual(motor_panes('mp', '1234'), '112 113 114 122 133 224 144 233 244 223 334 344'.split(' '));
});
