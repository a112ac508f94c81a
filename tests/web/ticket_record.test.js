'use strict';
// The receipt's bet lines and the ticket record with its encoding.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { loadPageScripts, plain } = require('./page_scripts');

const page = loadPageScripts(
    ['js/helper_maps.js', 'js/chart_rules.js', 'js/bet_groups.js', 'js/entry_line.js', 'js/ticket_record.js'],
    { TextEncoder, btoa });

// Rows as the store gives them back: amounts as SQLite's text of a REAL.
const row = (chart_name, b_number, amount, lead_no = '', sub_chart = '') =>
    ({ chart_name, b_number, b_amount: Number.isInteger(amount) ? `${amount}.0` : String(amount), lead_no, sub_chart });
const fromExpansion = rows => plain(rows).map(r => row(r.chart_name, r.b_number, r.b_amount, r.lead_no, r.sub_chart));
const NO_MOTOR = { motor_sp: null, motor_mp: null, motor_value_sp: null, motor_value_mp: null };

test('bet lines: one per plain number, family, code and lead, and motor, in the order of entry', () => {
    const lead = (code, number, amount) => fromExpansion(page.expand_lead_bet(code, number, amount));
    const cases = [
        ['the placing example', [row('singlal', '5', 10), row('full_chart', '128', 10), ...lead('SP', '1', 10)], NO_MOTOR,
            ['5x10', '128x10', '1x120-SP']],
        ['a family by its head and by a member', fromExpansion(page.expand_family_bet('166', 10)), NO_MOTOR, ['166x40-KT']],
        ['a family typed by a member', fromExpansion(page.expand_family_bet('111', 10)), NO_MOTOR, ['166x40-KT']],
        ['two sub charts of one lead', [...lead('30C', '1', 10), ...lead('40C', '1', 10)], NO_MOTOR, ['1x30-30C', '1x40-40C']],
        ['CP and 40C at fractions', [...lead('CP', '12', 2.5), ...lead('40C', '3', 5)], NO_MOTOR, ['12x25-CP', '3x20-40C']],
        ['a jodi keeps its zero; amounts as plain numbers', [row('jodi', '07', 2.5), row('singlal', '0', '010')], NO_MOTOR,
            ['07x2.5', '0x10']],
        ['a motor with a total', fromExpansion(page.expand_motor_bet('sp', '12345', 10)),
            { ...NO_MOTOR, motor_sp: '12345', motor_value_sp: '100' }, ['12345x100-SPM']],
        ['a motor priced at 0 prints nothing', fromExpansion(page.expand_motor_bet('sp', '1234', 0)),
            { ...NO_MOTOR, motor_sp: '1234', motor_value_sp: '0' }, []],
        ['motor keys without rows print nothing', [row('singlal', '1', 5)],
            { ...NO_MOTOR, motor_mp: '1234', motor_value_mp: '30' }, ['1x5']],
        ['an MP motor after a lead', [...lead('ABR', '5', 1), ...fromExpansion(page.expand_motor_bet('mp', '1234', 2.5))],
            { ...NO_MOTOR, motor_mp: '1234', motor_value_mp: '30' }, ['5x3-ABR', '1234x30-MPM']],
    ];
    for (const [what, rows, motorKeys, lines] of cases) assert.deepEqual(plain(page.ticket_bet_lines(rows, motorKeys)), lines, what);
});

test('ticket record: keys in order, compact UTF-8 JSON in standard base64, read back whole', () => {
    const record = plain(page.build_ticket_record({
        date: '15-12-2026', draw_time: '10:30 AM', ticket_id: 123456789012, ticket_time: '10:05 AM',
        counter_name: 'counter पुणे', bazar_name: 'Kalyan बाज़ार', table: ['5x10', '128x10', '1x120-SP'],
        game_time: ['10:15 AM', '10:30 AM'], total_points: '280',
    }));
    assert.deepEqual(Object.keys(record), ['company_name', 'date', 'draw_time', 'ticket_id', 'ticket_time', 'counter_name',
        'bazar_name', 'table', 'game_time', 'total_points']);
    assert.equal(record.company_name, 'Vantoria');
    assert.equal(record.ticket_id, '123456789012');
    const encoded = page.encode_ticket(record);
    assert.match(encoded, /^[A-Za-z0-9+/]+={0,2}$/);
    const text = Buffer.from(encoded, 'base64').toString('utf8');
    assert.equal(text, JSON.stringify(record));
    assert.ok(!/\s(?=["{[])|[:,]\s/.test(text.replace(/"[^"]*"/g, '""')), 'no white space between tokens');
    assert.equal(JSON.parse(text).bazar_name, 'Kalyan बाज़ार');
});
