'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { renderedFonts } = require('../lib/fonts');
const { pageCall } = require('../lib/page_modules');
const { openGameScreen, waitForGameView } = require('./game_helpers');

const COUNTER = { username: 'counter9', name: 'Counter Nine', password: 'nine-secret' };

// Start-up of the game screen on the real host against the reference server.
describe('game screen start-up', () => {
    let server;
    let host;
    before(async () => {
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 1250.5 });
        const { data } = await server.admin('/admin/markets', { name: 'Home Bazar', bet_lock_time: 5, is_fixed: true });
        // Twenty closed draws before the current one and twenty after it, so that
        // the current one is far down the list and can come to its top.
        for (let i = 0; i < 20; i++) {
            await server.admin('/admin/games', {
                market_id: data.market_id,
                start_offset_seconds: -3000 + i * 120,
                end_offset_seconds: -2940 + i * 120,
            });
        }
        await server.admin('/admin/games', {
            market_id: data.market_id,
            start_offset_seconds: -600,
            end_offset_seconds: 1200,
        });
        for (let i = 0; i < 20; i++) {
            await server.admin('/admin/games', {
                market_id: data.market_id,
                start_offset_seconds: 1200 + i * 60,
                end_offset_seconds: 1260 + i * 60,
            });
        }
        await server.admin('/admin/messages', { message: 'Counter meeting at <b>noon</b>' });
        await server.admin('/admin/markets', {
            name: '<img src="x" onerror="window.injected = true">Night',
            bet_lock_time: 5,
        });
        host = await startHost({ config: { API_BASE_URL: server.url } });
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test('sound off and the lock on: silent start, locked screen', async () => {
        await openGameScreen(host, server, COUNTER, { sound_on: 'off', ss_lock: 'on' });
        await waitForGameView(host.page);
        const state = await host.page.evaluate(async () => {
            const shown = selector => getComputedStyle(document.querySelector(selector)).display !== 'none';
            return {
                sound: (await import('/js/sound.js')).is_sound_on(),
                locked:
                    (await import('/js/screens/screen_lock.js')).screen_locked() &&
                    document.body.classList.contains('ui-locked'),
                closedPadlock: shown('.screen_lock .lock_closed_icon') && !shown('.screen_lock .lock_open_icon'),
                crossedSpeaker: shown('.volume_toggle .volume_off_icon') && !shown('.volume_toggle .volume_on_icon'),
            };
        });
        assert.deepEqual(state, { sound: false, locked: true, closedPadlock: true, crossedSpeaker: true });
        // The host answers in the order asked: the start's utterance, had
        // there been one, would be queued before this answer.
        assert.deepEqual(await host.page.evaluate(() => __HOST__.speech.pending()), []);
    });

    test('cover for five seconds, then the screen with name, balance, message, welcome spoken once', async () => {
        // Watch the cover from the page itself: the host's window thread may
        // be busy at start (speech), which delays the test's own calls.
        const watcher = await host.page.evaluateOnNewDocument(() => {
            if (location.pathname !== '/game.html') return;
            window.coverLog = {};
            document.addEventListener('DOMContentLoaded', () => {
                const cover = document.getElementById('loader_wrapper');
                const game = document.getElementById('game_div');
                const box = cover.getBoundingClientRect();
                window.coverLog.atReady = [
                    getComputedStyle(cover).display !== 'none',
                    getComputedStyle(game).display !== 'none',
                ];
                window.coverLog.fills = box.width === innerWidth && box.height === innerHeight;
                window.coverLog.image = getComputedStyle(cover).backgroundImage;
                new MutationObserver(() => {
                    if (window.coverLog.revealedAt === undefined && getComputedStyle(game).display !== 'none') {
                        window.coverLog.revealedAt = performance.now();
                        window.coverLog.coverGone = getComputedStyle(cover).display === 'none';
                    }
                }).observe(game, { attributes: true });
            });
        });
        await openGameScreen(host, server, COUNTER, { sound_on: 'on', ss_lock: 'off' });
        await host.page.removeScriptToEvaluateOnNewDocument(watcher.identifier);
        await waitForGameView(host.page);
        const log = await host.page.evaluate(() => window.coverLog);
        assert.deepEqual(log.atReady, [true, false], 'cover up and game hidden when the document is ready');
        assert.equal(log.fills, true);
        assert.match(log.image, /assests\/login_bg\/matkabg\.webp/);
        assert.ok(log.revealedAt >= 5000, `revealed at ${log.revealedAt} ms`);
        assert.equal(log.coverGone, true);

        await waitFor(() => host.page.evaluate(() => $('#user_balance_display').text() !== 'loading...'), {
            what: 'the balance',
        });
        const header = await host.page.evaluate(async () => ({
            name: $('#user_name_display').text(),
            balance: $('#user_balance_display').text(),
            claims: $('#total_claim').text(),
            message: $('#message_box').text(),
            markup: document.querySelector('#message_box b') !== null,
            unlocked: !document.body.classList.contains('ui-locked'),
            sound: (await import('/js/sound.js')).is_sound_on(),
        }));
        // The list loaded under the cover is scrolled to the current draw once it shows.
        await waitFor(
            () =>
                host.page.evaluate(() => {
                    const list = document.querySelector('.bazar_time_select_list');
                    const current = document.querySelector('.game_time_select_element.current_game');
                    return (
                        current && Math.abs(current.getBoundingClientRect().top - list.getBoundingClientRect().top) < 2
                    );
                }),
            { what: 'the list scrolled to the current draw' },
        );
        assert.deepEqual(header, {
            name: COUNTER.name,
            balance: '1250.5',
            claims: '0',
            message: 'Counter meeting at <b>noon</b>',
            markup: false,
            unlocked: true,
            sound: true,
        });
        assert.deepEqual(await host.page.evaluate(() => __HOST__.speech.pending()), ['Wellcome to Vantoria']);
    });

    test('the layout rows fill the window in their proportions', async () => {
        const rows = () =>
            host.page.evaluate(() =>
                ['.header_row', '.results_row', '.work_row', '.bottom_bar'].map(
                    selector =>
                        Math.round(
                            (document.querySelector(selector).getBoundingClientRect().height / innerHeight) * 1000,
                        ) / 10,
                ),
            );
        // The full chart opens collapsed around itself; the open arrow brings the menu back.
        assert.deepEqual(await rows(), [5.5, 0, 86, 8.5]);
        await host.page.click('.arro_open');
        assert.deepEqual(await rows(), [5.5, 12, 74, 8.5]);
        const noScroll = await host.page.evaluate(
            () =>
                document.documentElement.scrollHeight <= innerHeight &&
                document.documentElement.scrollWidth <= innerWidth,
        );
        assert.equal(noScroll, true);
        const hiddenModals = await host.page.evaluate(() =>
            $('.custome_modal')
                .toArray()
                .filter(modal => !$(modal).hasClass('hidden') || $(modal).is(':visible'))
                .map(modal => modal.id),
        );
        assert.deepEqual(hiddenModals, []);
        assert.equal(await host.page.evaluate(() => $('.custome_modal').length), 9);
    });

    test('server text stays text: a market name with markup', async () => {
        await waitFor(() => host.page.evaluate(() => $('.bazar_buttons_list .button-bazar').length === 1), {
            what: 'the market buttons',
        });
        const shown = await host.page.evaluate(() => [
            $('.bazar_buttons_list .button-bazar').text(),
            document.querySelectorAll('.bazar_buttons_list img').length,
            window.injected === true,
        ]);
        assert.deepEqual(shown, ['<img src="x" onerror="window.injected = true">Night', 0, false]);
    });

    test("a refused session: the notice with the server's message, the frame stays usable", async () => {
        await openGameScreen(host, server, COUNTER, { sound_on: 'off', ss_lock: 'off' });
        await host.page.evaluate(() => localStorage.setItem('token', 'no-such-token'));
        await host.page.reload();
        await waitFor(() => host.page.evaluate(() => typeof Swal !== 'undefined' && Swal.isVisible()), {
            what: 'the notice',
        });
        const refusal = await (
            await fetch(`${server.url}/api/counters/get_balance`, {
                method: 'POST',
                headers: { Authorization: 'Bearer no-such-token', 'Content-Type': 'application/json' },
                body: '{}',
            })
        ).json();
        // The background reads say it in toasts, behind no dialog.
        await waitFor(
            () =>
                host.page.evaluate(
                    message =>
                        [...document.querySelectorAll('.js-snackbar__message')].some(
                            toast => toast.textContent === message,
                        ),
                    refusal.message,
                ),
            { what: 'the toasts of the background reads' },
        );
        await waitForGameView(host.page);
        await waitFor(() => host.page.evaluate(() => $('.current_time').text() === 'NO GAME'), { what: 'NO GAME' });
        const state = await host.page.evaluate(() => ({
            balance: $('#user_balance_display').text(),
            market: $('#vantoria_bazar').text(),
            draws: $('.game_time_select_element').length,
            results: $('.results_and_time_div .result_box').first().text(),
        }));
        assert.deepEqual(state, { balance: 'loading...', market: 'Vantoria', draws: 0, results: 'Loading...' });
        // Notices queue, in the order the refusals came: the market's load
        // says what failed and why, the account pages' requests (made at
        // start-up) the server's sentence. Once every request is
        // answered, each is read and closed, until none follows.
        // (The live channel may keep polling: the wait for quiet is bounded.)
        await host.page.waitForNetworkIdle({ idleTime: 1000, timeout: 10000 }).catch(() => {});
        const nextNotice = () =>
            waitFor(() => host.page.evaluate(() => Swal.isVisible()), { what: 'a notice', timeoutMs: 2500 }).then(
                () => true,
                () => false,
            );
        const titles = [];
        while (await nextNotice()) {
            titles.push(await host.page.evaluate(() => Swal.getTitle().textContent));
            // The next queued notice may take the screen as this one fades:
            // wait until this one has gone, whether or not another shows.
            await host.page.evaluate(() => {
                Swal.getPopup().dataset.readByTest = 'yes';
                Swal.close();
            });
            await waitFor(
                () =>
                    host.page.evaluate(
                        () =>
                            !document.querySelector('.swal2-container') ||
                            (Swal.isVisible() && !Swal.getPopup().dataset.readByTest),
                    ),
                { what: 'the notice read to go' },
            );
        }
        const marketNotice = `The draws of Vantoria could not be loaded: ${refusal.message} Press Vantoria to try again.`;
        assert.deepEqual(
            [
                titles.filter(title => title === marketNotice).length,
                titles.every(title => [marketNotice, refusal.message].includes(title)),
            ],
            [1, true],
            titles.join(' | '),
        );
        await host.page.click('.bet_amount');
        assert.equal(await pageCall(host.page, '/js/screens/amount_buttons.js', 'selected_bet_amount'), 100);
    });
});

// The header at the two screen sizes counters use, with a long counter name
// and a seven-digit balance.
describe('header at both screen sizes', () => {
    const LONG = {
        username: 'counterlong',
        name: 'Shree Ganesh Lottery Centre Ramnagar Main Road',
        password: 'long-secret',
    };
    for (const screen of [
        { width: 1366, height: 768 },
        { width: 1920, height: 1080 },
    ]) {
        test(`${screen.width}×${screen.height}: the balance whole, the name cut with an ellipsis and a tooltip, icons and dot kept; one face`, async () => {
            const server = await startServer();
            let host;
            try {
                await server.admin('/admin/counters', { ...LONG, balance: 1234567.5 });
                host = await startHost({ config: { API_BASE_URL: server.url }, screen });
                await openGameScreen(host, server, LONG, { sound_on: 'off', ss_lock: 'off' });
                await waitForGameView(host.page);
                await waitFor(() => host.page.evaluate(() => $('#user_balance_display').text() === '1234567.5'), {
                    what: 'the balance',
                });
                await host.page.evaluate(() => document.fonts.ready);
                const box = await host.page.evaluate(() => {
                    const frame = document.querySelector('.account_box').getBoundingClientRect();
                    const inside = element => {
                        const rect = element.getBoundingClientRect();
                        return rect.width > 0 && rect.left >= frame.left && rect.right <= frame.right;
                    };
                    const name = document.querySelector('#user_name_display');
                    const balance = document.querySelector('#user_balance_display');
                    const [userIcon, balanceIcon] = document.querySelectorAll('.account_box .header_glyph');
                    return {
                        balanceWhole: balance.scrollWidth <= balance.clientWidth && inside(balance),
                        nameCut:
                            name.scrollWidth > name.clientWidth && getComputedStyle(name).textOverflow === 'ellipsis',
                        nameAfterIcon: name.getBoundingClientRect().left >= userIcon.getBoundingClientRect().right,
                        tooltip: name.title,
                        kept: [userIcon, balanceIcon, document.querySelector('.live_state')].map(inside),
                    };
                });
                assert.deepEqual(box, {
                    balanceWhole: true,
                    nameCut: true,
                    nameAfterIcon: true,
                    tooltip: LONG.name,
                    kept: [true, true, true],
                });
                assert.deepEqual(await renderedFonts(host.page, '#user_name_display'), ['Noto Sans']);
            } finally {
                if (host) await host.stop();
                await server.stop();
            }
        });
    }
});
