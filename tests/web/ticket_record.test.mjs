// The receipt's bet lines and the ticket record with its encoding.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as page from '../../src/js/rules/ticket_record.js';
import { expand_family_bet, expand_lead_bet, expand_motor_bet } from '../../src/js/rules/number_tables.js';

// Pending rows, amounts in paise; the expansions' rows as they are stored.
const row = (chart_name, b_number, amount, lead_no = '', sub_chart = '') => ({
    chart_name,
    b_number,
    amount,
    lead_no,
    sub_chart,
});
const fromExpansion = rows => rows.map(r => row(r.chart_name, r.b_number, r.b_amount, r.lead_no, r.sub_chart));
const NO_MOTOR = { sp: null, mp: null };

// The record an encoded ticket stands for.
const decoded = encoded => JSON.parse(Buffer.from(encoded, 'base64').toString('utf8'));

test('bet lines: one per plain number, family, code and lead, and motor, in the order of entry', () => {
    const lead = (code, number, amount) => fromExpansion(expand_lead_bet(code, number, amount));
    const cases = [
        [
            'the placing example',
            [row('singlal', '5', 1000), row('full_chart', '128', 1000), ...lead('SP', '1', 1000)],
            NO_MOTOR,
            ['5x10', '128x10', '1x120-SP'],
        ],
        [
            'a family by its head and by a member',
            fromExpansion(expand_family_bet('166', 1000)),
            NO_MOTOR,
            ['166x40-KT'],
        ],
        ['a family typed by a member', fromExpansion(expand_family_bet('111', 1000)), NO_MOTOR, ['166x40-KT']],
        [
            'two sub charts of one lead',
            [...lead('30C', '1', 1000), ...lead('40C', '1', 1000)],
            NO_MOTOR,
            ['1x30-30C', '1x40-40C'],
        ],
        [
            'CP and 40C at fractions',
            [...lead('CP', '12', 250), ...lead('40C', '3', 500)],
            NO_MOTOR,
            ['12x25-CP', '3x20-40C'],
        ],
        ['a lead at paise', lead('ABR', '5', 5), NO_MOTOR, ['5x0.15-ABR']],
        [
            'a jodi keeps its zero; amounts as plain numbers',
            [row('jodi', '07', 250), row('singlal', '0', 1000)],
            NO_MOTOR,
            ['07x2.5', '0x10'],
        ],
        [
            'a motor at the sum of its rows',
            fromExpansion(expand_motor_bet('sp', '12345', 1000)),
            { ...NO_MOTOR, sp: '12345' },
            ['12345x100-SPM'],
        ],
        [
            'a motor priced at 0 prints nothing',
            fromExpansion(expand_motor_bet('sp', '1234', 0)),
            { ...NO_MOTOR, sp: '1234' },
            [],
        ],
        ['motor digits without rows print nothing', [row('singlal', '1', 500)], { ...NO_MOTOR, mp: '1234' }, ['1x5']],
        [
            'an MP motor after a lead',
            [...lead('ABR', '5', 100), ...fromExpansion(expand_motor_bet('mp', '1234', 250))],
            { ...NO_MOTOR, mp: '1234' },
            ['5x3-ABR', '1234x30-MPM'],
        ],
    ];
    for (const [what, rows, motors, lines] of cases) assert.deepEqual(page.ticket_bet_lines(rows, motors), lines, what);
});

test('ticket record: keys in order, compact UTF-8 JSON in standard base64, read back whole', () => {
    const record = page.build_ticket_record({
        date: '15-12-2026',
        draw_time: '10:30 AM',
        ticket_id: 123456789012,
        ticket_time: '10:05 AM',
        counter_name: 'counter पुणे',
        bazar_name: 'Kalyan बाज़ार',
        table: ['5x10', '128x10', '1x120-SP'],
        game_time: ['10:15 AM', '10:30 AM'],
        total_points: '280',
    });
    assert.deepEqual(Object.keys(record), [
        'company_name',
        'date',
        'draw_time',
        'ticket_id',
        'ticket_time',
        'counter_name',
        'bazar_name',
        'table',
        'game_time',
        'total_points',
    ]);
    assert.equal(record.company_name, 'Vantoria');
    assert.equal(record.ticket_id, '123456789012');
    const encoded = page.encode_ticket(record);
    assert.match(encoded, /^[A-Za-z0-9+/]+={0,2}$/);
    const text = Buffer.from(encoded, 'base64').toString('utf8');
    assert.equal(text, JSON.stringify(record));
    assert.ok(!/\s(?=["{[])|[:,]\s/.test(text.replace(/"[^"]*"/g, '""')), 'no white space between tokens');
    assert.equal(JSON.parse(text).bazar_name, 'Kalyan बाज़ार');
});

test('a placed ticket: the fields captured at Bet, with the id and the day and time the server took it', () => {
    const fields = {
        draw_time: '12:15 AM',
        counter_name: 'counter पुणे',
        bazar_name: 'Kalyan',
        table: ['5x10', '1x120-SP'],
        game_time: ['12:15 AM', '12:30 AM'],
        total_points: 260,
    };
    const cases = [
        [new Date(2026, 11, 5, 0, 7, 59), '05-12-2026', '12:07 AM'],
        [new Date(2026, 0, 31, 12, 0), '31-01-2026', '12:00 PM'],
        [new Date(2027, 8, 9, 23, 59), '09-09-2027', '11:59 PM'],
    ];
    for (const [accepted_at, date, ticket_time] of cases) {
        const text = Buffer.from(page.placed_ticket_record(fields, 588154556362, accepted_at), 'base64').toString(
            'utf8',
        );
        const expected = page.build_ticket_record({ ...fields, date, ticket_id: '588154556362', ticket_time });
        assert.equal(text, JSON.stringify(expected), String(accepted_at));
        assert.equal(
            decoded(
                page.placed_ticket_record(
                    { ...fields, date: '01-01-2000', ticket_time: '01:00 AM' },
                    'T1',
                    accepted_at,
                ),
            ).date,
            date,
            'the day of acceptance, not one captured earlier',
        );
    }
});
