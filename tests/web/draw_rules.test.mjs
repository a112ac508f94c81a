// The draw list's rules at given moments: how a draw is classified, when the
// list moves on, and where it lands after a machine has slept through draws;
// the countdown; and how times and days are named, checked against moment.js
// formatting as the pages once did it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import moment from 'moment';
import * as page from '../../src/js/rules/draw_rules.js';

// Today at a clock time "HH:mm:ss.SSS".
function at(text) {
    const [hours, minutes, seconds] = text.split(':');
    const moment = new Date();
    moment.setHours(Number(hours), Number(minutes), 0, Math.round(Number(seconds) * 1000));
    return moment;
}
const draw = (round_start, round_end) => ({ round_start, round_end });

test('a draw takes bets until its bet lock begins, to the second, and never once decided', () => {
    const ending = draw('20:40:00', '20:55:43');
    const cases = [
        [5, '20:50:42.999', false, true],
        [5, '20:50:43', false, false],
        [5, '20:45:00', true, false],
        [0, '20:55:42.999', false, true],
        [0, '20:55:43', false, false],
        [10000, '00:00:00', false, false], // no market in force yet
    ];
    for (const [lock, now, decided, takes] of cases)
        assert.equal(page.draw_takes_bets(ending, lock, at(now), decided), takes, `${lock} min at ${now}`);
});

test('the running draw: from its start, held at its end until the next starts, none after the last', () => {
    const day = [draw('10:00:00', '10:15:30'), draw('10:20:00', '10:35:00'), draw('10:35:00', '10:50:15')];
    const cases = [
        ['09:59:59.999', -1],
        ['10:00:00', 0],
        ['10:15:30', 0], // ended, held at 00:00 through the gap
        ['10:19:59', 0],
        ['10:20:00', 1],
        ['10:40:00', 2], // slept through a whole draw
        ['10:50:14.999', 2],
        ['10:50:15', -1],
    ];
    for (const [now, index] of cases) assert.equal(page.running_draw_index(day, at(now)), index, now);
    assert.equal(page.last_ended_draw_index(day, at('10:15:29.999')), -1);
    assert.equal(page.last_ended_draw_index(day, at('10:15:30')), 0);
    assert.equal(page.last_ended_draw_index(day, at('10:51:00')), 2);
});

test('draw kinds with a bet lock: the next draw is current once the running one is inside its lock', () => {
    const day = [draw('20:40:00', '20:55:00'), draw('20:55:00', '21:10:00'), draw('21:10:00', '21:25:00')];
    const cases = [
        [5, '20:39:59', [], ['upcoming', 'upcoming', 'upcoming']], // no draw has begun: nothing current
        [5, '20:40:00', [], ['current', 'upcoming', 'upcoming']],
        [5, '20:49:59.999', [], ['current', 'upcoming', 'upcoming']],
        [5, '20:50:00', [], ['closed', 'current', 'upcoming']],
        [5, '20:56:00', [], ['closed', 'current', 'upcoming']],
        [5, '21:05:00', [], ['closed', 'closed', 'current']],
        [5, '21:20:00', [], ['closed', 'closed', 'closed']],
        [0, '20:54:59', [], ['current', 'upcoming', 'upcoming']],
        [5, '20:45:00', [0], ['closed', 'current', 'upcoming']], // its result is out early
        [5, '20:45:00', [1], ['current', 'closed', 'upcoming']],
    ];
    for (const [lock, now, decided, kinds] of cases)
        assert.deepEqual(
            page.draw_kinds(day, lock, at(now), index => decided.includes(index)),
            kinds,
            `${lock} min at ${now}, decided ${decided}`,
        );
});

test('the choice across a draw change: the current draw is followed only by a counter following it', () => {
    const day = [1, 2, 3].map(game_id => ({ game_id }));
    const cases = [
        // chosen before, kinds before, kinds after, chosen after
        [[1], ['current', 'upcoming', 'upcoming'], ['closed', 'current', 'upcoming'], [2]],
        [
            [1, 3],
            ['current', 'upcoming', 'upcoming'],
            ['closed', 'current', 'upcoming'],
            [2, 3],
        ],
        [[3], ['current', 'upcoming', 'upcoming'], ['closed', 'current', 'upcoming'], [3]], // a later draw alone
        [[1, 2], ['current', 'upcoming', 'upcoming'], ['closed', 'current', 'upcoming'], [2]], // one draw fewer
        [[], ['current', 'upcoming', 'upcoming'], ['closed', 'current', 'upcoming'], []],
        [[], ['upcoming', 'upcoming', 'upcoming'], ['current', 'upcoming', 'upcoming'], [1]], // the day begins
        [[2], ['upcoming', 'upcoming', 'upcoming'], ['current', 'upcoming', 'upcoming'], [2]],
        [[3], ['closed', 'closed', 'current'], ['closed', 'closed', 'closed'], []], // the last one closes
        [[1, 2], ['current', 'upcoming', 'upcoming'], ['current', 'closed', 'upcoming'], [1]], // decided early
    ];
    for (const [chosen, before, after, expected] of cases)
        assert.deepEqual(page.follow_choice(chosen, day, before, after), expected, `${chosen}: ${before} -> ${after}`);
});

test('the countdown: the time left to a draw end, to the second, 00:00 in its last second', () => {
    const left = [
        ['21:05:43', 900, '15:00'],
        ['21:05:43.5', 899, '14:59'],
        ['21:05:44', 899, '14:59'],
        ['21:20:41.9', 1, '00:01'],
        ['21:20:42.2', 0, '00:00'],
        ['21:20:43', 0, '00:00'],
        ['21:40:00', 0, '00:00'],
        ['19:20:43', 7200, '120:00'],
    ];
    for (const [now, seconds, text] of left) {
        assert.equal(page.seconds_left('21:20:43', at(now)), seconds, now);
        assert.equal(page.countdown_text(seconds), text, now);
    }
});

test('clock times, days and draw times are written as moment.js wrote them', () => {
    for (let minute = 0; minute < 24 * 60; minute += 1) {
        const text = `${String(Math.floor(minute / 60)).padStart(2, '0')}:${String(minute % 60).padStart(2, '0')}:30`;
        assert.equal(page.draw_time_label(text), moment(text, 'HH:mm:ss').format('hh:mm A'), text);
        const date = new Date(2026, 0, 1, Math.floor(minute / 60), minute % 60, 59);
        assert.equal(page.clock_label(date), moment(date).format('hh:mm A'), text);
    }
    for (let day = 0; day < 800; day += 1) {
        const date = new Date(2025, 0, 1 + day, 12);
        assert.equal(page.day_label(date), moment(date).format('DD-MM-YYYY'), date.toDateString());
    }
    const labels = [
        ['00:00:00', '12:00 AM'],
        ['12:00:00', '12:00 PM'],
        ['13:05:00', '01:05 PM'],
        ['23:59:59', '11:59 PM'],
    ];
    for (const [text, label] of labels) assert.equal(page.draw_time_label(text), label, text);
});

test('a result is named by its round end, with the day when that was not today', () => {
    const now = new Date(2027, 0, 1, 0, 5);
    const cases = [
        [undefined, '10:15 AM'],
        ['', '10:15 AM'],
        ['2027-01-01', '10:15 AM'],
        ['2026-12-31', 'Yesterday 10:15 AM'],
        ['2026-12-30', '30 Dec 10:15 AM'],
        ['2026-02-01', '01 Feb 10:15 AM'],
        ['2027-01-02', '02 Jan 10:15 AM'],
    ];
    for (const [round_date, label] of cases)
        assert.equal(page.result_time_label('10:15:00', round_date, now), label, round_date);

    // Every day of a year back, from a morning and a late evening, as the
    // moment.js rule named it.
    const momentLabel = (round_end, round_date, at) => {
        const time = moment(round_end, 'HH:mm:ss').format('hh:mm A');
        const day = moment(round_date, 'YYYY-MM-DD');
        const today = moment(at).startOf('day');
        if (day.isSame(today, 'day')) return time;
        if (day.isSame(today.clone().subtract(1, 'day'), 'day')) return `Yesterday ${time}`;
        return `${day.format('DD MMM')} ${time}`;
    };
    for (const at of [new Date(2026, 2, 1, 0, 1), new Date(2026, 9, 27, 23, 58)]) {
        for (let back = -2; back <= 370; back += 1) {
            const round_date = moment(at).subtract(back, 'days').format('YYYY-MM-DD');
            assert.equal(
                page.result_time_label('21:45:00', round_date, at),
                momentLabel('21:45:00', round_date, at),
                `${round_date} at ${at}`,
            );
        }
    }
});

test('an unanswered placement goes again by itself only on its day, while its draws take bets', () => {
    const placedAt = at('20:40:00').getTime();
    const yesterday = new Date(placedAt - 86400000).getTime();
    const cases = [
        [placedAt, ['20:55:43', '21:10:43'], 5, '20:45:00', true],
        [placedAt, ['20:55:43', '21:10:43'], 5, '20:50:43', false], // the first draw is in its lock
        [placedAt, ['21:10:43'], 5, '20:50:43', true],
        [yesterday, ['21:10:43'], 5, '20:45:00', false], // yesterday's, though the draw is open today
        [placedAt, null, null, '20:45:00', false], // kept by an older terminal: not known
    ];
    for (const [placed, ends, lock, now, resends] of cases)
        assert.equal(page.placement_resends_itself(placed, ends, lock, at(now)), resends, `${ends} at ${now}`);
});

test("the computer's clock: told only when more than a minute off, and how far and which way", () => {
    const cases = [
        [0, null],
        [60000, null],
        [-60000, null],
        [61000, "This computer's clock is 1 minute behind the server's time."],
        [91000, "This computer's clock is 2 minutes behind the server's time."],
        [-7500000, "This computer's clock is 2 hours 5 minutes ahead of the server's time."],
        [3600000, "This computer's clock is 1 hour behind the server's time."],
    ];
    for (const [offset, start] of cases) {
        const text = page.clock_warning_text(offset);
        if (start === null) assert.equal(text, null, String(offset));
        else assert.ok(text.startsWith(start), text);
    }
});
