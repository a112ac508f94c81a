// The terminal's clock follows the server's Date: a median of the latest
// answers, slow answers left out, and no change for what a Date cannot tell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as clock from '../../src/js/clock.js';

test("the clock takes the server's time from the Date of its answers", () => {
    const changes = [];
    clock.clock_offset_changed.listen(change => changes.push(change.offset_ms));
    const sentAt = Date.parse('2026-12-17T10:00:00.000Z');
    // The server is two hours ahead; the answer took 200 ms.
    const date = new Date(sentAt + 7200000).toUTCString();
    clock.take_server_date(date, sentAt, sentAt + 200);
    assert.equal(clock.clock_offset_ms(), 7200000 + 500 - 100);
    // A slow answer says too little; an unreadable Date nothing.
    clock.take_server_date(new Date(sentAt).toUTCString(), sentAt, sentAt + 5000);
    clock.take_server_date('not a date', sentAt, sentAt + 10);
    clock.take_server_date(null, sentAt, sentAt + 10);
    assert.deepEqual(changes, [7200400]);
    // Answers within a second of it change nothing; most answers saying
    // otherwise move it.
    clock.take_server_date(date, sentAt + 300, sentAt + 400);
    assert.deepEqual(changes, [7200400]);
    for (let i = 0; i < 3; i++) clock.take_server_date(new Date(sentAt).toUTCString(), sentAt, sentAt + 100);
    assert.deepEqual(changes, [7200400, 450]);
    assert.ok(Math.abs(clock.now().getTime() - (Date.now() + clock.clock_offset_ms())) < 50);
});
