'use strict';
// The draw list's rules at given moments: how a draw is classified, when the
// list moves on, and where it lands after a machine has slept through draws.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { loadPageScripts } = require('./page_scripts');

const page = loadPageScripts(['js/utils.js']);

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
        ['09:59:59.999', 'upcoming'], ['10:00:00', 'current'], ['10:07:30', 'current'],
        ['10:14:59.999', 'current'], ['10:15:00', 'closed'], ['23:00:00', 'closed'],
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
        [afterGap, '10:17:00', 'none'],        // ended, held at 00:00 through the gap
        [afterGap, '10:20:00', 'advance'],
        [afterGap, '10:50:00', 'advance'],     // slept through the next one's whole window
        [null, '10:14:59.999', 'none'],
        [null, '10:15:00', 'close_last'],
    ];
    for (const [next, now, decision] of cases) assert.equal(page.advance_decision(current, next, at(now)), decision, now);
});

test('the list moves to the draw of now, however many draws were missed', () => {
    const day = [
        draw('10:00:00', '10:15:00'), draw('10:15:00', '10:30:00'), draw('10:30:00', '10:45:00'),
        draw('10:50:00', '11:05:00'), draw('11:05:00', '11:20:00'),
    ];
    const cases = [
        [0, '10:10:00', 0],
        [0, '10:20:00', 1],
        [0, '10:40:00', 2],     // two draws passed while asleep
        [1, '10:47:00', 2],     // lands in a gap: the draw that ended last holds
        [0, '10:55:00', 3],
        [2, '11:10:00', 4],
        [0, '11:20:00', -1],    // past the last draw
        [4, '11:19:59.999', 4],
    ];
    for (const [from, now, expected] of cases) assert.equal(page.current_draw_index(day, from, at(now)), expected, `${from} at ${now}`);
});
