// The account pages' pure rules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import moment from 'moment';
import * as page from '../../src/js/rules/info_rules.js';

test('list requests count pages from 1', () => {
    for (const [start, length, number] of [
        [0, 12, 1],
        [24, 12, 3],
        [8, 8, 2],
        [0, 0, 1],
        [16, 0, 1],
    ]) {
        assert.equal(page.list_page_number(start, length), number, `${start}/${length}`);
    }
});

test('date presets around a day in the middle of a month and on the first of one', () => {
    const format = presets =>
        Object.fromEntries(
            Object.entries(presets).map(([name, [from, to]]) => [
                name,
                [from.format('YYYY-MM-DD'), to.format('YYYY-MM-DD')],
            ]),
        );
    assert.deepEqual(format(page.date_range_presets(moment('2026-12-15'))), {
        'Today': ['2026-12-15', '2026-12-15'],
        'Yesterday': ['2026-12-14', '2026-12-14'],
        'Last 7 Days': ['2026-12-09', '2026-12-15'],
        'Last 30 Days': ['2026-11-16', '2026-12-15'],
        'This Month': ['2026-12-01', '2026-12-31'],
        'Last Month': ['2026-11-01', '2026-11-30'],
    });
    const march = format(page.date_range_presets(moment('2026-03-01')));
    assert.deepEqual(march['Yesterday'], ['2026-02-28', '2026-02-28']);
    assert.deepEqual(march['Last Month'], ['2026-02-01', '2026-02-28']);
});

test('statuses, transfer types, totals and result cells', () => {
    const statuses = [
        ['pending', 'success', 'text-yellow-500'],
        ['success', 'success', 'text-green-600'],
        ['rejected', 'success', 'text-red-600'],
        ['accepted', 'accepted', 'text-green-600'],
        ['success', 'accepted', 'text-red-600'],
    ];
    for (const [status, good, colour] of statuses) assert.equal(page.status_colour_class(status, good), colour, status);
    assert.equal(page.capitalised('rejected'), 'Rejected');
    assert.equal(page.capitalised(''), '');
    assert.equal(page.transfer_type('counter1', 'counter1'), 'Debit');
    assert.equal(page.transfer_type('distributor', 'counter1'), 'Credit');
    for (const [value, shown] of [
        [12, '12.00'],
        [3.456, '3.46'],
        [1234.5, '1234.50'],
        ['7.1', '7.10'],
    ])
        assert.equal(page.two_decimals(value), shown);
    assert.deepEqual(page.result_cell_parts({ triple: '128', single: '1', jodi: '-1', triple2: '' }), {
        kind: 'open',
        parts: ['128/1'],
    });
    assert.deepEqual(page.result_cell_parts({ triple: '128', single: '1', jodi: '10', triple2: '370' }), {
        kind: 'complete',
        parts: ['128', '10', '370'],
    });
    assert.deepEqual(page.result_cell_parts(null), { kind: 'none', parts: ['_ _ _/_'] });
});

test('the ticket view holds every digit, pane and jodi once, in its five blocks', () => {
    const blocks = page.ticket_view_blocks();
    assert.deepEqual(
        blocks.map(block => block.length),
        [1, 12, 9, 1, 10],
    );
    assert.deepEqual(blocks[3][0], '777 444 111 888 555 222 999 666 333 000'.split(' '));
    const all = blocks.flat(2);
    assert.equal(all.length, 10 + 220 + 100);
    assert.equal(new Set(all).size, all.length);
});
