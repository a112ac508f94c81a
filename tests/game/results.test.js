'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { pageCall } = require('../lib/page_modules');
const { importRules } = require('../lib/rule_modules');
const { skipNearMidnight } = require('../lib/today');
const { addMarket, addDraws } = require('../lib/operator_setup');
const { pageTurn, pageTimer } = require('../lib/page_events');
const { startGameTerminal, openChartMenu, recordSounds, waitForDialogGone } = require('./game_helpers');

const COUNTER = { username: 'counter4', name: 'Counter Four', password: 'four-secret' };
// Results that come together are gathered this long into one announcement.
const GATHER_MS = 700;

// The results row and the result announcement, with results declared through
// the server's admin interface.
describe('results row and announcements', { skip: skipNearMidnight({ minutesBack: 60, minutesAhead: 30 }) }, () => {
    let server;
    let host;
    let page;
    let draws;
    // A draw's name, as the page makes it from its round end.
    let label;
    before(async () => {
        ({ draw_time_label: label } = await importRules('draw_rules'));
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 100 });
        const market = await addMarket(server, 'Home Bazar', 5, true);
        const minutes = spans => spans.map(([start, end]) => [start * 60, end * 60]);
        draws = await addDraws(
            server,
            market,
            minutes([
                [-50, -40],
                [-40, -30],
                [-30, -20],
                [-20, 20],
            ]),
        );
        await server.admin('/admin/results', { game_id: draws[2].game_id, triple: '128', triple2: '370' });
        await server.admin('/admin/results', { game_id: draws[1].game_id, triple: '370' });
        host = await startGameTerminal(server, COUNTER, { storage: { sound_on: 'on', ss_lock: 'off' } });
        page = host.page;
        await openChartMenu(page);
        await recordSounds(page);
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    const boxes = () =>
        page.evaluate(() =>
            $('.results_and_time_div')
                .children()
                .not('.current_time_container')
                .toArray()
                .map(box => {
                    const spans = $(box).children().first().find('span').toArray();
                    return {
                        text: box.innerText.replace(/\s+/g, ' ').trim(),
                        colours: spans.map(span => span.className).filter(Boolean),
                        size:
                            ['result_full', 'result_half'].find(size => $(box).children().first().hasClass(size)) ||
                            null,
                    };
                }),
        );

    test('at load: each declared half as the server gives it, newest first, filled up to five boxes', async () => {
        const row = await boxes();
        assert.equal(row.length, 5);
        assert.deepEqual(row[0], {
            text: `128/10/370 ${label(draws[2].round_end)}`,
            colours: ['text-red-600', 'text-black', 'text-yellow-500', 'text-black', 'text-blue-600'],
            size: 'result_full',
        });
        assert.deepEqual(row[1], {
            text: `370/0 ${label(draws[1].round_end)}`,
            colours: ['text-red-600'],
            size: 'result_half',
        });
        assert.deepEqual(row[2], {
            text: `___/__ ${label(draws[0].round_end)}`,
            colours: ['text-red-600'],
            size: 'result_half',
        });
        // The fourth is yesterday's last draw, and says so; the fifth box is empty.
        assert.equal(row[3].text, `___/__ Yesterday ${label(draws[3].round_end)}`);
        assert.equal(row[4].text, '');
        assert.equal(await page.evaluate(() => Swal.isVisible()), false, 'the load announces nothing');
    });

    test('the refresh announces the newest result with sound, speech and the dialog, named by round end as at load', async () => {
        await page.evaluate(async () => {
            const { market_in_force } = await import('/js/screens/market_draws.js');
            await (await import('/js/screens/results_row.js')).refresh_latest_results(market_in_force());
        });
        await waitFor(() => page.evaluate(() => Swal.isVisible()), { what: 'the announcement' });
        const dialog = await page.evaluate(() => ({
            title: Swal.getTitle().textContent,
            tag: Swal.getTitle().tagName,
            body: Swal.getHtmlContainer().innerText.replace(/\s+/g, ' ').trim(),
            colours: $(Swal.getHtmlContainer())
                .find('span')
                .toArray()
                .map(span => span.className)
                .filter(Boolean),
        }));
        assert.deepEqual(dialog, {
            title: 'Result Published',
            tag: 'H2',
            body: `Home Bazar 128/10/370 ${label(draws[2].round_end)}`,
            colours: ['text-red-600', 'text-black', 'text-yellow-500', 'text-black', 'text-blue-600'],
        });
        assert.equal((await boxes())[0].text, `128/10/370 ${label(draws[2].round_end)}`);
        assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), ['new_result_sound']);
        await waitFor(async () => (await page.evaluate(() => __HOST__.speech.pending())).length === 2, {
            what: 'the speech',
        });
        assert.deepEqual(await page.evaluate(() => __HOST__.speech.pending()), [
            'Wellcome to Vantoria',
            `Result Published For Home Bazar Game Round ${label(draws[2].round_end)}`,
        ]);
        await page.evaluate(() => Swal.close());
        await waitForDialogGone(page);
        // The same result again (the live channel, a second refresh) is not
        // announced again.
        await page.evaluate(async () => {
            const { market_in_force } = await import('/js/screens/market_draws.js');
            await (await import('/js/screens/results_row.js')).refresh_latest_results(market_in_force());
        });
        await pageTimer(page, GATHER_MS);
        assert.equal(await page.evaluate(() => Swal.isVisible()), false, 'announced once');
    });

    test('with the sound off the dialog still shows, silently; an open-half result is shown in red', async () => {
        await pageCall(page, '/js/sound.js', 'set_sound_on', false);
        // Without a market name, as an older server announces.
        await page.evaluate(async () => {
            (await import('/js/screens/result_announcements.js')).announce_result({
                result: { triple: '370', single: '0', jodi: '-1', triple2: '' },
                time: '10:15 AM',
            });
        });
        await waitFor(() => page.evaluate(() => Swal.isVisible()), { what: 'the announcement' });
        const body = await page.evaluate(() => [
            Swal.getHtmlContainer().innerText.replace(/\s+/g, ' ').trim(),
            $(Swal.getHtmlContainer())
                .find('span')
                .toArray()
                .map(span => span.className),
        ]);
        assert.deepEqual(body, ['370/0 10:15 AM', ['text-red-600']]);
        // Sound and speech go with the dialog as it shows; the speech queue's
        // answer comes after any utterance asked before.
        assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), []);
        assert.equal((await page.evaluate(() => __HOST__.speech.pending())).length, 2);
        await page.evaluate(() => Swal.close());
        await pageCall(page, '/js/sound.js', 'set_sound_on', true);
    });

    test('results wait for the dialog in front of them; results that come together share one dialog', async () => {
        const announce = (market_id, market_name, game_id, triple, time) =>
            page.evaluate(
                async announcement =>
                    (await import('/js/screens/result_announcements.js')).announce_result(announcement),
                {
                    market_id,
                    market_name,
                    game_id,
                    round_date: '2026-12-17',
                    result: { triple, single: triple === '370' ? '0' : '1', jodi: '-1', triple2: '' },
                    time,
                },
            );
        await page.evaluate(async () => {
            (await import('/js/notices.js')).show_notice('Bet Placed Successfully');
        });
        await announce(7, 'Kalyan', 70, '370', '10:15 AM');
        await announce(8, 'Milan Day', 80, '128', '10:15 AM');
        const shown = () =>
            page.evaluate(() =>
                Swal.isVisible()
                    ? [Swal.getTitle().textContent, Swal.getHtmlContainer().innerText.replace(/\s+/g, ' ').trim()]
                    : null,
            );
        await pageTimer(page, GATHER_MS);
        assert.deepEqual(await shown(), ['Bet Placed Successfully', ''], 'the notice is not replaced');
        await page.evaluate(() => Swal.close());
        await waitFor(async () => ((await shown()) || [])[0] === 'Results Published', { what: 'the results' });
        assert.deepEqual(await shown(), ['Results Published', 'Kalyan 370/0 10:15 AM Milan Day 128/1 10:15 AM']);
        assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), ['new_result_sound'], 'one sound');
        await waitFor(
            async () =>
                (await page.evaluate(() => __HOST__.speech.pending())).at(-1) ===
                'Results Published For Game Round 10:15 AM',
            { what: 'one sentence for both' },
        );
        await page.evaluate(() => Swal.close());
        // Announced before: nothing more; a result of another draw: its own dialog.
        await announce(7, 'Kalyan', 70, '370', '10:15 AM');
        await announce(7, 'Kalyan', 71, '128', '10:30 AM');
        await waitFor(async () => ((await shown()) || [])[0] === 'Result Published', { what: 'the next result' });
        assert.equal((await shown())[1], 'Kalyan 128/1 10:30 AM');
        // A claim answered while the result is open waits behind it.
        await page.evaluate(async () => {
            (await import('/js/notices.js')).show_notice('Congratulation! You Win Rs. 250');
        });
        await pageTurn(page);
        assert.equal((await shown())[0], 'Result Published', 'the result is not replaced');
        await page.evaluate(() => Swal.close());
        await waitFor(async () => ((await shown()) || [])[0] === 'Congratulation! You Win Rs. 250', {
            what: 'the win after the result',
        });
        await page.evaluate(() => Swal.close());
    });

    test('caches: all markets loaded by My Records at start-up and again on request, mobile users from start-up', async () => {
        await waitFor(async () => (await pageCall(page, '/js/pages/directory.js', 'known_markets')).length === 1, {
            what: 'the market list of start-up',
        });
        await server.admin('/admin/markets', { name: 'Second Bazar', bet_lock_time: 2 });
        const caches = await page.evaluate(async () => {
            const directory = await import('/js/pages/directory.js');
            return {
                before: directory.known_markets().map(market => market.name),
                markets: await directory.load_markets(),
                same: (await directory.load_mobile_users()) === directory.known_mobile_users(),
                users: directory.known_mobile_users(),
            };
        });
        assert.deepEqual(caches.before, ['Home Bazar'], 'loaded at start-up');
        assert.deepEqual(
            caches.markets.map(market => [market.name, market.is_fixed, typeof market.market_id]),
            [
                ['Home Bazar', 1, 'number'],
                ['Second Bazar', 0, 'number'],
            ],
        );
        assert.deepEqual(caches, { ...caches, same: true, users: [] });
    });
});
