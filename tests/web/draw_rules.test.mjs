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

test('a draw is upcoming before its start, current from its start, closed from its end', () => {
    const cases = [
        ['09:59:59.999', 'upcoming'],
        ['10:00:00', 'current'],
        ['10:07:30', 'current'],
        ['10:14:59.999', 'current'],
        ['10:15:00', 'closed'],
        ['23:00:00', 'closed'],
    ];
    for (const [now, kind] of cases) assert.equal(page.classify_draw('10:00:00', '10:15:00', at(now)), kind, now);
    // The seconds of a draw time are dropped: 10:15:40 ends at 10:15.
    assert.equal(page.classify_draw('10:00:40', '10:15:40', at('10:15:10')), 'closed');
});

test('the current draw holds until the next opens; the last closes at its end', () => {
    const current = draw('10:00:00', '10:15:00');
    const afterGap = draw('10:20:00', '10:35:00');
    const cases = [
        [afterGap, '10:14:00', 'none'],
        [afterGap, '10:17:00', 'none'], // ended, held at 00:00 through the gap
        [afterGap, '10:20:00', 'advance'],
        [afterGap, '10:50:00', 'advance'], // slept through the next one's whole window
        [null, '10:14:59.999', 'none'],
        [null, '10:15:00', 'close_last'],
    ];
    for (const [next, now, decision] of cases)
        assert.equal(page.advance_decision(current, next, at(now)), decision, now);
});

test('the list moves to the draw of now, however many draws were missed', () => {
    const day = [
        draw('10:00:00', '10:15:00'),
        draw('10:15:00', '10:30:00'),
        draw('10:30:00', '10:45:00'),
        draw('10:50:00', '11:05:00'),
        draw('11:05:00', '11:20:00'),
    ];
    const cases = [
        [0, '10:10:00', 0],
        [0, '10:20:00', 1],
        [0, '10:40:00', 2], // two draws passed while asleep
        [1, '10:47:00', 2], // lands in a gap: the draw that ended last holds
        [0, '10:55:00', 3],
        [2, '11:10:00', 4],
        [0, '11:20:00', -1], // past the last draw
        [4, '11:19:59.999', 4],
    ];
    for (const [from, now, expected] of cases)
        assert.equal(page.current_draw_index(day, from, at(now)), expected, `${from} at ${now}`);
});

test('the countdown: the time left to a draw end, and one second off at a time', () => {
    const left = [
        ['10:00:55', '14:05'],
        ['10:14:01', '0:59'],
        ['10:14:59.5', '0:00'],
        ['10:15:00', '0:00'],
        ['10:40:00', '0:00'],
        ['09:00:00', '75:00'],
    ];
    for (const [now, text] of left) assert.equal(page.remaining_countdown_text('10:15:00', at(now)), text, now);

    const steps = [
        ['14:05', 14, 4, false],
        ['1:00', 0, 59, false],
        ['0:01', 0, 0, false],
        ['0:00', 0, 0, true],
        ['10:00', 9, 59, false],
        ['', 0, 0, true],
        ['x:y', 0, 0, true],
        ['3:xx', 2, 59, false],
        ['-1:-5', 0, 0, true],
    ];
    for (const [text, minutes, seconds, at_zero] of steps) {
        assert.deepEqual(page.step_countdown(text), { minutes, seconds, at_zero }, text);
    }
    for (const [minutes, seconds, text] of [
        [0, 0, '00:00'],
        [9, 5, '09:05'],
        [14, 59, '14:59'],
        [75, 0, '75:00'],
    ]) {
        assert.equal(page.format_countdown(minutes, seconds), text);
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
