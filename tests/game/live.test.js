'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { waitFor } = require('../lib/processes');
const { pageCall } = require('../lib/page_modules');
const { importRules } = require('../lib/rule_modules');
const { skipNearMidnight } = require('../lib/today');
const { addMarket, addDraws } = require('../lib/operator_setup');
const { startGameTerminal, openChartMenu, recordSounds, waitForDialogGone } = require('./game_helpers');
const { startServer } = require('../lib/server');

const COUNTER = { username: 'counter6', name: 'Counter Six', password: 'six-secret' };

// The live channel between the terminal and the reference server: operator
// messages, declared results, the channel indicator and reconnection.
describe('live feed', { skip: skipNearMidnight({ minutesBack: 30, minutesAhead: 30 }) }, () => {
    let server;
    let host;
    let page;
    let closedDraw;
    let closedDraw2;
    let awayDraw;
    // The rules of the page that name a draw ("hh:mm A") and a day ("YYYY-MM-DD").
    let label;
    let dayText;
    const sentFrames = [];
    const receivedFrames = [];
    // Connections the page has opened to the live channel, attempts included.
    let socketsOpened = 0;
    before(async () => {
        ({ draw_time_label: label, day_text: dayText } = await importRules('draw_rules'));
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 100 });
        [closedDraw, closedDraw2] = await addDraws(server, await addMarket(server, 'Home Bazar', 5, true), [
            [-1500, -900],
            [-900, -300],
            [-300, 1200],
        ]);
        [awayDraw] = await addDraws(server, await addMarket(server, 'Away Market', 5), [[-1200, -600]]);
        host = await startGameTerminal(server, COUNTER, {
            storage: { sound_on: 'on', ss_lock: 'off' },
            beforeOpen: async started => {
                const cdp = await started.page.target().createCDPSession();
                await cdp.send('Network.enable');
                cdp.on('Network.webSocketFrameSent', frame => sentFrames.push(frame.response.payloadData));
                cdp.on('Network.webSocketFrameReceived', frame => receivedFrames.push(frame.response.payloadData));
                cdp.on('Network.webSocketCreated', () => {
                    socketsOpened += 1;
                });
            },
        });
        page = host.page;
        await openChartMenu(page);
        await recordSounds(page);
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    const registrations = () => sentFrames.filter(frame => frame.includes('"registerUser"'));
    // The time of the last old_result event as the server sent it.
    const lastAnnouncedTime = () => {
        const frame = receivedFrames.filter(payload => payload.startsWith('42/tweb_socket,["old_result"')).at(-1);
        return JSON.parse(frame.slice('42/tweb_socket,'.length))[1].time;
    };
    const liveState = () =>
        page.evaluate(() => ['live_up', 'live_down'].find(name => $('.live_state').hasClass(name)) || 'connecting');
    const speech = () => page.evaluate(() => __HOST__.speech.pending());
    const firstResultBox = () =>
        page.evaluate(() => $('.results_and_time_div .result_box').first()[0].innerText.replace(/\s+/g, ' ').trim());

    test('the channel opens on the namespace and registers the counter once', async () => {
        await waitFor(async () => (await liveState()) === 'live_up', { what: 'the channel' });
        await waitFor(() => registrations().length === 1, { what: 'registerUser' });
        assert.deepEqual(registrations(), [`42/tweb_socket,["registerUser","${COUNTER.name}"]`]);
    });

    test('an operator message replaces the message box, as text, and is spoken', async () => {
        const message = 'Draws close early today <i>sharp</i>';
        await server.admin('/admin/messages', { message });
        await waitFor(() => page.evaluate(message => $('#message_box').text() === message, message), {
            what: 'the message',
        });
        assert.equal(await page.evaluate(() => document.querySelector('#message_box i')), null);
        await waitFor(async () => (await speech()).includes(message), { what: 'the spoken message' });
        // A message for this counter alone reaches it: it is registered.
        await server.admin('/admin/messages', { message: 'Only for you', username: COUNTER.username });
        await waitFor(() => page.evaluate(() => $('#message_box').text() === 'Only for you'), {
            what: "the counter's own message",
        });
    });

    test("the operator's credit is told to the counter, and its balance follows", async () => {
        await waitFor(() => page.evaluate(() => $('#user_balance_display').text() === '100'), { what: 'the balance' });
        const credit = { username: COUNTER.username, type: 'credit', amount: 250, request_key: 'live-credit-0001' };
        assert.equal((await server.admin('/admin/balance', credit)).success, true);
        await waitFor(
            () => page.evaluate(() => $('#message_box').text() === 'The operator credited your balance with Rs. 250'),
            { what: 'the message of the credit' },
        );
        await waitFor(() => page.evaluate(() => $('#user_balance_display').text() === '350'), {
            what: 'the balance after the credit',
        });
    });

    test('a declared result is announced with dialog, sound and speech, and takes its place in the results row', async () => {
        assert.equal(await firstResultBox(), `___/__ ${label(closedDraw2.round_end)}`);
        const spokenBefore = (await speech()).length;
        await server.admin('/admin/results', { game_id: closedDraw2.game_id, triple: '128', triple2: '370' });
        await waitFor(
            () => page.evaluate(() => Swal.isVisible() && Swal.getTitle().textContent === 'Result Published'),
            { what: 'the announcement' },
        );
        const body = await page.evaluate(() => Swal.getHtmlContainer().innerText.replace(/\s+/g, ' ').trim());
        // The event names the draw by its round end, as the results row and
        // the draw list do, and is shown as the server sent it.
        const time = lastAnnouncedTime();
        assert.equal(time, label(closedDraw2.round_end));
        // It names its market.
        assert.equal(body, `Home Bazar 128/10/370 ${time}`);
        assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), ['new_result_sound']);
        await waitFor(async () => (await speech()).length === spokenBefore + 1, { what: 'the spoken announcement' });
        assert.equal((await speech()).at(-1), `Result Published For Home Bazar Game Round ${time}`);
        assert.equal(await firstResultBox(), `128/10/370 ${time}`, 'the row at once');
        // The next result waits until this dialog has gone.
        await page.evaluate(() => Swal.close());
        await waitForDialogGone(page);
    });

    test('with the sound off: an open half in red, silently; messages still replace the box', async () => {
        await pageCall(page, '/js/sound.js', 'set_sound_on', false);
        const spokenBefore = (await speech()).length;
        await server.admin('/admin/results', { game_id: closedDraw.game_id, triple: '370' });
        await waitFor(
            () => page.evaluate(() => Swal.isVisible() && Swal.getTitle().textContent === 'Result Published'),
            { what: 'the announcement' },
        );
        const body = await page.evaluate(() => [
            Swal.getHtmlContainer().innerText.replace(/\s+/g, ' ').trim(),
            $(Swal.getHtmlContainer())
                .find('span')
                .toArray()
                .map(span => span.className),
        ]);
        assert.deepEqual(body, [`Home Bazar 370/0 ${lastAnnouncedTime()}`, ['text-red-600']]);
        await server.admin('/admin/messages', { message: 'Quiet please' });
        await waitFor(() => page.evaluate(() => $('#message_box').text() === 'Quiet please'), { what: 'the message' });
        // The dialog showed before the message came: its sound would have
        // played as it showed, and the speech queue answers after any
        // utterance asked before.
        assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), []);
        assert.equal((await speech()).length, spokenBefore);
        await page.evaluate(() => Swal.close());
        await pageCall(page, '/js/sound.js', 'set_sound_on', true);
    });

    test("results declared together: one dialog, one sound; the row takes its own market's; yesterday's says so", async () => {
        await waitForDialogGone(page);
        await page.evaluate(() => window.soundLog.splice(0));
        const spokenBefore = (await speech()).length;
        const now = new Date();
        const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
        await server.admin('/admin/results', {
            game_id: closedDraw2.game_id,
            triple: '370',
            round_date: dayText(yesterday),
        });
        await server.admin('/admin/results', { game_id: awayDraw.game_id, triple: '128', triple2: '370' });
        await waitFor(
            () => page.evaluate(() => Swal.isVisible() && Swal.getTitle().textContent === 'Results Published'),
            { what: 'the announcement of both' },
        );
        const body = await page.evaluate(() => Swal.getHtmlContainer().innerText.replace(/\s+/g, ' ').trim());
        assert.equal(
            body,
            `Home Bazar 370/0 Yesterday ${label(closedDraw2.round_end)} Away Market 128/10/370 ${label(awayDraw.round_end)}`,
        );
        assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), ['new_result_sound']);
        await waitFor(async () => (await speech()).length === spokenBefore + 1, { what: 'one sentence' });
        assert.equal((await speech()).at(-1), 'Results Published For 2 Markets');
        // Yesterday's draw of the market shown takes its result in its own box.
        const row = await page.evaluate(() =>
            $('.results_and_time_div .result_box')
                .toArray()
                .map(box => box.innerText.replace(/\s+/g, ' ').trim()),
        );
        assert.ok(row.includes(`370/0 Yesterday ${label(closedDraw2.round_end)}`), row.join(' | '));
        // The other market's result did not enter this market's row.
        assert.equal(row[0], `128/10/370 ${label(closedDraw2.round_end)}`);
        assert.equal(row.length, 5);
        await page.evaluate(() => Swal.close());
        await waitForDialogGone(page);
    });

    test('a long operator message passes whole through its frame, at the speed of a short one', async () => {
        const lastWords = 'thank you all';
        const message = `Dear counters, ${'the draws of Kalyan Night close fifteen minutes early today; '.repeat(3)}${lastWords}`;
        // Pixels travelled per second, and the frame and text widths.
        const pace = () =>
            page.evaluate(async () => {
                // The duration follows the width once the line has been laid out.
                for (let frame = 0; frame < 2; frame++) await new Promise(requestAnimationFrame);
                const box = document.querySelector('#message_box');
                const travel = box.getBoundingClientRect().width;
                const frame = box.parentElement.clientWidth;
                return {
                    speed: travel / parseFloat(getComputedStyle(box).animationDuration),
                    frame,
                    text: travel - frame,
                };
            });
        await server.admin('/admin/messages', { message: 'Short one' });
        await waitFor(() => page.evaluate(() => $('#message_box').text() === 'Short one'), {
            what: 'the short message',
        });
        const short = await pace();
        await server.admin('/admin/messages', { message });
        await waitFor(() => page.evaluate(message => $('#message_box').text() === message, message), {
            what: 'the long message',
        });
        await waitFor(async () => (await pace()).text > 3 * short.frame, { what: 'the line to take its new width' });
        const long = await pace();
        assert.ok(Math.abs(long.speed - short.speed) < 0.01 * short.speed, `${long.speed} against ${short.speed} px/s`);
        // Its last words come into the frame in full, however long the line.
        await waitFor(
            () =>
                page.evaluate(lastWords => {
                    const box = document.querySelector('#message_box');
                    const text = box.firstChild;
                    const range = document.createRange();
                    range.setStart(text, text.length - lastWords.length);
                    range.setEnd(text, text.length);
                    const words = range.getBoundingClientRect();
                    const frame = box.parentElement.getBoundingClientRect();
                    return words.left >= frame.left && words.right <= frame.right;
                }, lastWords),
            { what: 'the last words in view', timeoutMs: 120000, intervalMs: 100 },
        );
    });

    test('server restart: the indicator shows the channel down, the terminal reconnects without registering again', async () => {
        const { folder, port } = server;
        await server.stop();
        await waitFor(async () => (await liveState()) === 'live_down', {
            what: 'the indicator to show the channel down',
        });
        assert.match(await page.evaluate(() => $('.live_state').attr('title')), /results may be late/);
        // The terminal tries again while the server is away.
        const opened = socketsOpened;
        await waitFor(() => socketsOpened > opened, { what: 'an attempt to reconnect', timeoutMs: 15000 });
        server = await startServer({ folder, port });
        await waitFor(async () => (await liveState()) === 'live_up', { what: 'the reconnection', timeoutMs: 15000 });
        await server.admin('/admin/messages', { message: 'Back online' });
        await waitFor(() => page.evaluate(() => $('#message_box').text() === 'Back online'), {
            what: 'a message after the restart',
        });
        // The server still knows which counter this terminal is, though it
        // did not register again.
        await server.admin('/admin/messages', { message: 'Still yours', username: COUNTER.username });
        await waitFor(() => page.evaluate(() => $('#message_box').text() === 'Still yours'), {
            what: "the counter's own message after the restart",
        });
        assert.equal(registrations().length, 1);
    });

    test('a server that could not recover the session (a new store): the terminal registers again', async () => {
        const { port } = server;
        const oldFolder = server.folder;
        await server.stop();
        await waitFor(async () => (await liveState()) === 'live_down', { what: 'the channel down' });
        server = await startServer({ port });
        await server.admin('/admin/counters', { ...COUNTER, balance: 100 });
        await waitFor(async () => (await liveState()) === 'live_up', { what: 'the reconnection', timeoutMs: 15000 });
        await waitFor(() => registrations().length === 2, { what: 'registerUser again' });
        await server.admin('/admin/messages', { message: 'Known again', username: COUNTER.username });
        await waitFor(() => page.evaluate(() => $('#message_box').text() === 'Known again'), {
            what: "the counter's own message on the new store",
        });
        fs.rmSync(oldFolder, { recursive: true, force: true });
    });
});
