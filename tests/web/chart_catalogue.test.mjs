// The chart catalogue and the tables derived from it: the entry codes and
// the charts that show them, the lead blocks against the lead tables, and the
// strip's first order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
    CHART_CATALOGUE,
    LEAD_CODES,
    chart_of_entry,
    arranged_chart_order,
    default_chart_order,
    entry_codes_for_length,
    lead_block,
    lead_code_of_row,
    motor_chart,
    motor_kind_of_code,
} from '../../src/js/rules/chart_catalogue.js';
import { LEAD_TABLES } from '../../src/js/rules/number_tables.js';

// Every entry code: the length of its number, the chart that shows and
// stores it, the sub chart of its rows, the panes per lead (null: not a lead
// code) and the motor kind (null: not a motor).
const ENTRY_CODES = [
    ['SP', 1, 'sp_pane', '', 12, null],
    ['MPT', 1, 'mp_pane', '', 10, null],
    ['ABC', 1, 'abc_cut', '', 9, null],
    ['30C', 1, 'chart_30', '30', 3, null],
    ['40C', 1, 'chart_30', '40', 4, null],
    ['50C', 1, 'chart_30', '50', 5, null],
    ['60C', 1, 'chart_30', '60', 6, null],
    ['70C', 1, 'chart_30', '70', 7, null],
    ['FLC', 1, 'fl_cut', '', 10, null],
    ['ABR', 1, 'abr_pane', '', 3, null],
    ['SPC', 1, 'sp_common', '', 36, null],
    ['MPTC', 1, 'mp_common', '', 19, null],
    ['PVT', 1, 'panchvati_pane', '', 5, null],
    ['FOD', 1, 'fhodi_pane', '', 5, null],
    ['KHT', 1, 'kheti_pane', '', 7, null],
    ['CP', 2, 'cp', '', 10, null],
    ['KT', 3, 'family_pane', '', null, null],
    ['SPM', 4, 'sp_moter', '', null, 'sp'],
    ['MPM', 4, 'mp_moter', '', null, 'mp'],
];
const sorted = list => [...list].sort();

test('every entry code names the chart that shows it, its lead block, and is found again from its rows', () => {
    for (const [code, length, chart, sub_chart, panes_per_lead, motor] of ENTRY_CODES) {
        assert.equal(chart_of_entry(code, length), chart, code);
        assert.equal(motor_kind_of_code(code), motor, code);
        if (motor) assert.equal(motor_chart(motor), chart, code);
        if (panes_per_lead === null) {
            assert.equal(lead_block(code), null, code);
            continue;
        }
        assert.deepEqual(lead_block(code), { chart, code, panes_per_lead, sub_chart, lead_length: length }, code);
        assert.equal(lead_code_of_row(chart, sub_chart), code, code);
    }
    assert.deepEqual(
        sorted(Object.keys(LEAD_CODES)),
        sorted(ENTRY_CODES.filter(([, , , , panes]) => panes !== null).map(([code]) => code)),
    );

    // Plain entries by the length of their number; nothing else has a chart.
    const plain = [
        [1, 'singlal'],
        [2, 'jodi'],
        [3, 'full_chart'],
        [4, null],
        [10, null],
    ];
    for (const [length, chart] of plain) assert.equal(chart_of_entry('', length), chart, `plain ${length}`);
    for (const code of ['XX', 'sp', '80C', 'C', 'constructor', 'toString', '__proto__']) {
        assert.equal(chart_of_entry(code, 1), null, code);
        assert.equal(lead_block(code), null, code);
        assert.equal(motor_kind_of_code(code), null, code);
    }
    for (const [chart, sub_chart] of [
        ['chart_30', '80'],
        ['chart_30', ''],
        ['singlal', ''],
        ['sp_moter', ''],
        ['nowhere', ''],
    ]) {
        assert.equal(lead_code_of_row(chart, sub_chart), null, `${chart} ${sub_chart}`);
    }
});

test('each lead block has as many panes per lead as its lead table lists for every lead', () => {
    assert.deepEqual(sorted(Object.keys(LEAD_TABLES)), sorted(Object.keys(LEAD_CODES)));
    for (const [code, block] of Object.entries(LEAD_CODES)) {
        const leads = Object.entries(LEAD_TABLES[code]);
        assert.ok(leads.length >= 10, code);
        for (const [lead, members] of leads) {
            assert.equal(lead.length, block.lead_length, `${code} lead ${lead}`);
            assert.equal(members.length, block.panes_per_lead, `${code} lead ${lead}`);
        }
    }
    // No code is given to two blocks, no sub chart to two blocks of one chart.
    const blocks = CHART_CATALOGUE.filter(entry => entry.kind === 'lead').flatMap(entry => entry.blocks);
    assert.equal(blocks.length, Object.keys(LEAD_CODES).length);
    for (const entry of CHART_CATALOGUE.filter(candidate => candidate.kind === 'lead')) {
        const subs = entry.blocks.map(block => block.sub_chart);
        assert.equal(new Set(subs).size, subs.length, entry.chart);
    }
});

test('entry codes by the length of the number', () => {
    const cases = [
        [0, []],
        [1, ENTRY_CODES.filter(([, length]) => length === 1).map(([code]) => code)],
        [2, ['CP']],
        [3, ['KT']],
        [4, ['SPM', 'MPM']],
        [5, ['SPM', 'MPM']],
        [10, ['SPM', 'MPM']],
    ];
    for (const [length, codes] of cases) {
        assert.deepEqual(sorted(entry_codes_for_length(length)), sorted(codes), String(length));
    }
});

test('the strip: one button per chart, named once, first ordered by id with the two id-18 charts in catalogue order', () => {
    const charts = CHART_CATALOGUE.map(entry => entry.chart);
    assert.equal(new Set(charts).size, charts.length, 'chart names');
    const labels = CHART_CATALOGUE.map(entry => entry.label);
    assert.equal(new Set(labels).size, labels.length, 'labels');

    const order = default_chart_order();
    const files = [
        'search',
        'singlal',
        'full_chart',
        'sp_pane',
        'mp_pane',
        'abc_cut',
        'cp',
        'family_pane',
        'chart_30',
        'fl_cut',
        'sp_moter',
        'mp_moter',
        'abr_pane',
        'sp_common',
        'mp_common',
        'jodi',
        'panchvati_pane',
        'fhodi_pane',
        'kheti_pane',
    ];
    assert.deepEqual(
        order.map(entry => entry.file),
        files,
    );
    // Ids are text, as the settings page has always saved them.
    assert.deepEqual(
        order.map(entry => entry.id),
        [...Array.from({ length: 18 }, (_, i) => String(i + 1)), '18'],
    );
    for (const entry of order) {
        const row = CHART_CATALOGUE.find(candidate => candidate.chart === entry.file);
        assert.deepEqual(
            entry,
            { id: String(row.strip_id), file: row.chart, label: row.label, code: row.code },
            entry.file,
        );
        assert.deepEqual(Object.keys(entry), ['id', 'file', 'label', 'code']);
    }
    assert.deepEqual(
        order.filter(entry => entry.id === '18').map(entry => entry.label),
        ['FHODI', 'KHETI'],
    );
});

test("the counter's order is laid over the catalogue: unknown and repeated names drop out, missing charts follow", () => {
    const files = order => order.map(entry => entry.file);
    const first = files(default_chart_order());
    const cases = [
        { names: [], expected: first },
        { names: first, expected: first },
        {
            names: ['jodi', 'full_chart', 'no_such_chart', 'jodi', null],
            expected: ['jodi', 'full_chart', ...first.filter(name => name !== 'jodi' && name !== 'full_chart')],
        },
        { names: [...first].reverse(), expected: [...first].reverse() },
    ];
    for (const { names, expected } of cases)
        assert.deepEqual(files(arranged_chart_order(names)), expected, names.join());
    // Every entry is the catalogue's own, in full.
    const byFile = new Map(default_chart_order().map(entry => [entry.file, entry]));
    for (const entry of arranged_chart_order(['kheti_pane', 'search'])) assert.deepEqual(entry, byFile.get(entry.file));
});
