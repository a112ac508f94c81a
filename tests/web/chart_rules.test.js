'use strict';
// The pure rules of bet entry: amounts, the play total, the cell entry rule,
// the full chart's entry box, the chart layouts and the strip's first order.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { loadPageScripts, plain } = require('./page_scripts');

const page = loadPageScripts(['js/helper_maps.js', 'config.js', 'js/chart_rules.js', 'js/chart_strip.js']);

// Types text one character at a time, filtering after each input event.
function typeIntoFullEntry(text) {
    let value = '';
    for (const character of text) value = page.filter_full_entry_text(value + character);
    return value;
}

test('play total: the sum rounded to one decimal, times the selected draws', () => {
    const cases = [
        [12.5, 3, '37.5'], [10, 2, '20'], [12.5, 0, '0'], [null, 3, '0'], [undefined, 1, '0'], [0, 4, '0'],
        [0.15, 3, '0.6'], [0.1 + 0.2, 1, '0.3'], [4.35, 1, '4.4'], [1.25 + 3.1, 2, '8.8'], [12.25, 3, '36.9'], [12.34, 2, '24.6'], ['17.5', 1, '17.5'], [2.5, 7, '17.5'],
    ];
    for (const [sum, draws, shown] of cases) assert.equal(page.play_total_text(sum, draws), shown, `${sum} x ${draws}`);
});

test('amounts are written as plain decimals without binary noise', () => {
    for (const [value, shown] of [[10, '10'], [2.5, '2.5'], [17.5, '17.5'], [0.1 + 0.2, '0.3'], [7.5 + 2.5 + 2.5, '12.5']]) {
        assert.equal(page.format_amount(value), shown);
    }
});

test('cell entry rule: insert, add to the shown tag, delete only a tag, nothing without an amount', () => {
    const cases = [
        [null, 10, { action: 'insert', amount: 10 }],
        [20, 10, { action: 'update', amount: 30 }],
        [2.5, 2.5, { action: 'update', amount: 5 }],
        [30, -1, { action: 'delete' }],
        [null, -1, { action: 'none' }],
        [10, 0, { action: 'none' }],
        [null, 0, { action: 'none' }],
        [0.1, 0.2, { action: 'update', amount: 0.3 }],
    ];
    for (const [shown, amount, outcome] of cases) {
        assert.deepEqual(plain(page.cell_entry_outcome(shown, amount)), outcome, `${shown} with ${amount}`);
    }
});

test('full chart entry box: the typing filter removes the character that breaks a rule', () => {
    const cases = [
        ['128x50', '128x50'], ['5x20', '5x20'], ['000x10', '000x10'], ['0x10', '0x10'], ['100x1.5', '100x1.5'],
        ['12x', '12'], ['12x5', '125'], ['132x', '132'], ['128x1.55', '128x1.5'], ['1234', '123'],
        ['x', ''], ['128xx', '128x'], ['128x5.5.', '128x5.5'], ['1a', '1'], ['321', '321'], ['1.5', '1.5'],
    ];
    for (const [typed, shown] of cases) assert.equal(typeIntoFullEntry(typed), shown, typed);
    // One character per input event: a pasted text loses only its last one.
    assert.equal(page.filter_full_entry_text('12345'), '1234');
});

test('full chart entry box: what a submission enters, or null when it is ignored', () => {
    const cases = [
        ['128x50', 10, { number: '128', amount: 50 }],
        ['128', 10, { number: '128', amount: 10 }],
        ['5', 10, { number: '5', amount: 10 }],
        ['128', -1, { number: '128', amount: -1 }],
        ['128x50', -1, { number: '128', amount: 50 }],
        ['321', 10, { number: '321', amount: 10 }],
        ['000x10', 0, { number: '000', amount: 10 }],
        ['0x10', 0, { number: '0', amount: 10 }],
        ['100x1.5', 0, { number: '100', amount: 1.5 }],
        ['128x0', 10, { number: '128', amount: 0 }],
        ['1.5', 10, { number: '1.5', amount: 10 }],
        ['12', 10, null], ['1x', 10, null], ['128x', 10, null], ['128x5.', 10, null], ['132x5', 10, null],
        ['', 10, null], ['x5', 10, null], ['1234', 10, { number: '1234', amount: 10 }],
    ];
    for (const [text, selected, entry] of cases) {
        assert.deepEqual(plain(page.parse_full_entry(text, selected)), entry, text);
    }
});

test('chart layouts: full chart blocks by digit sum, jodi rows by last digit', () => {
    const blocks = plain(page.full_chart_blocks());
    assert.equal(blocks.sp.length, 12);
    assert.equal(blocks.mp.length, 10);
    assert.deepEqual(blocks.sp[0], '128 129 120 130 140 123 124 125 126 127'.split(' '));
    assert.deepEqual(blocks.sp[11], '678 679 689 789 780 790 890 567 568 578'.split(' '));
    assert.deepEqual(blocks.mp[0], '100 110 166 112 113 114 115 116 117 118'.split(' '));
    assert.deepEqual(blocks.mp[9], '777 444 111 888 555 222 999 666 333 000'.split(' '));
    // Every pane appears once; the double-pane rows are the MP motor's list.
    assert.equal(new Set([...blocks.sp.flat(), ...blocks.mp.flat()]).size, 220);
    assert.deepEqual(blocks.mp.slice(0, 9).flat(), plain(page.mpPaneNumber));
    const jodi = plain(page.jodi_chart_rows());
    assert.deepEqual(jodi[0], '01 11 21 31 41 51 61 71 81 91'.split(' '));
    assert.deepEqual(jodi[1].slice(0, 3), ['02', '12', '22']);
    assert.deepEqual(jodi[9], '00 10 20 30 40 50 60 70 80 90'.split(' '));
    assert.equal(new Set(jodi.flat()).size, 100);
});

test('chart strip: the first order sorts by id and keeps equal ids in catalogue order', () => {
    const order = plain(page.default_chart_order(page.CHART_LIST));
    assert.equal(order.length, 19);
    assert.deepEqual(order.map(entry => entry.label).slice(-3), ['PANCHVATI', 'FHODI', 'KHETI']);
    assert.deepEqual(Object.keys(order[0]), ['id', 'file', 'label', 'code']);
    const shuffled = [{ id: 3, file: 'c', label: 'C', code: '' }, { id: 1, file: 'a', label: 'A', code: '' },
        { id: 3, file: 'b', label: 'B', code: '' }, { id: 2, file: 'd', label: 'D', code: '' }];
    assert.deepEqual(plain(page.default_chart_order(shuffled)).map(entry => entry.file), ['a', 'd', 'c', 'b']);
});

test('lead order: digits 1 to 9 then 0; CP pairs from 00, each first digit with 0 first', () => {
    assert.deepEqual(plain(page.lead_order('SP')), '1 2 3 4 5 6 7 8 9 0'.split(' '));
    const cp = plain(page.lead_order('CP'));
    assert.equal(cp.length, 55);
    assert.deepEqual(cp.slice(0, 13), '00 10 11 12 13 14 15 16 17 18 19 20 22'.split(' '));
    assert.deepEqual(cp.slice(-5), '80 88 89 90 99'.split(' '));
    assert.deepEqual([...cp].sort(), Object.keys(page.otMpa.CP).sort(), 'every CP lead of the table, once');
    for (const [code, sub] of [['30C', '30'], ['70C', '70'], ['SP', ''], ['CP', ''], ['SPC', '']]) {
        assert.equal(page.sub_chart_of(code), sub, code);
    }
});

test('motor digits: canonical order, toggling, at most nine, panes only from four digits', () => {
    assert.equal(page.canonical_digits('0312'), '1230');
    const cases = [['', '0', '0'], ['123', '0', '1230'], ['1230', '3', '120'], ['123456789', '0', '123456789'],
        ['12345678', '0', '123456780'], ['1234', '1', '234']];
    for (const [digits, digit, after] of cases) assert.equal(page.toggle_motor_digit(digits, digit), after, `${digits} + ${digit}`);
    assert.deepEqual(plain(page.motor_panes('sp', '123')), []);
    assert.deepEqual(plain(page.motor_panes('sp', '1230')), ['120', '130', '230', '123']);
    assert.equal(page.motor_panes('sp', '123456789').length, 84);
    assert.equal(page.motor_panes('mp', '123456789').length, 72);
    assert.deepEqual(plain(page.motor_panes('mp', '1234')), '112 113 114 122 133 224 144 233 244 223 334 344'.split(' '));
});
