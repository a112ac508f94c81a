'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, FAKETIME_LIBRARY } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { renderedFonts } = require('../lib/fonts');
const { pageCall } = require('../lib/page_modules');
const { importRules } = require('../lib/rule_modules');
const { skipNearMidnight } = require('../lib/today');
const { addMarket: addMarketOf, addDraws } = require('../lib/operator_setup');
const { watchContent, serverRoundTrip } = require('../lib/page_events');
const {
    openGameScreen,
    startGameTerminal,
    clockTicks,
    openChartMenu,
    recordSounds,
    closeNotice,
    chooseMarket: chooseMarketOf,
} = require('./game_helpers');
const { waitForChart, openChart } = require('../charts/chart_helpers');

const COUNTER = { username: 'counter3', name: 'Counter Three', password: 'three-secret' };
const MINUTE = 60000;
// A draw's name in the list, as the page makes it: its round end as "hh:mm A".
let nameOf;
before(async () => {
    const { draw_time_label } = await importRules('draw_rules');
    nameOf = game => draw_time_label(game.round_end);
});

// Draw times are created relative to now, to the second.
function offsetTo(boundary, now = Date.now()) {
    return Math.round((boundary - now) / 1000);
}
// Records the name of every Counter API call the page makes into calls.
function recordApiCalls(page, calls) {
    page.on('request', request => {
        const match = request.url().match(/\/api\/counters\/(\w+)/);
        // Calls with a body are preceded by a preflight; count the calls.
        if (match && request.method() !== 'OPTIONS') calls.push(match[1]);
    });
}

// A draw time "HH:mm:ss" of today as a moment.
function timeToday(text) {
    const [hours, minutes, seconds] = text.split(':').map(Number);
    const today = new Date();
    return new Date(today.getFullYear(), today.getMonth(), today.getDate(), hours, minutes, seconds).getTime();
}

// The next minute boundary at least `lead` ms away.
function boundaryAfter(lead) {
    const now = Date.now();
    return Math.ceil((now + lead) / MINUTE) * MINUTE;
}

describe(
    'markets and the draw list against the reference server',
    // The whole timeline lies within today.
    { skip: skipNearMidnight({ minutesBack: 60, minutesAhead: 40 }) },
    () => {
        let server;
        let host;
        let page;
        const markets = {};
        const requests = [];

        async function addGames(market, spans) {
            const games = [];
            for (const [start, end, types] of spans) {
                const now = Date.now();
                const { data } = await server.admin('/admin/games', {
                    market_id: market,
                    start_offset_seconds: offsetTo(start, now),
                    end_offset_seconds: offsetTo(end, now),
                    ...types,
                });
                games.push(data);
            }
            return games;
        }

        async function addMarket(name, lock, fixed = false) {
            markets[name] = await addMarketOf(server, name, lock, fixed);
        }

        before(async () => {
            server = await startServer();
            await server.admin('/admin/counters', { ...COUNTER, balance: 100 });
            await addMarket('Home Bazar', 1, true);
            await addMarket('Eight Draws', 3);
            await addMarket('Jodi Later', 4);
            await addMarket('Jodi Market', 5);
            await addMarket('Quiet Market', 6);
            await addMarket('Lock Market', 1);

            // Home: a closed draw, the current one, the next.
            const now = Date.now();
            markets.homeGames = await addGames(markets['Home Bazar'], [
                [now - 30 * MINUTE, now - 15 * MINUTE],
                [now - 15 * MINUTE, now + 15 * MINUTE],
                [now + 15 * MINUTE, now + 30 * MINUTE],
            ]);
            const base = boundaryAfter(0) - MINUTE;
            await addGames(markets['Eight Draws'], [
                [base - 40 * MINUTE, base - 30 * MINUTE],
                [base - 30 * MINUTE, base - 20 * MINUTE],
                [base - 20 * MINUTE, base + 20 * MINUTE],
                ...[1, 2, 3, 4, 5, 6, 7].map(i => [base + (20 + i) * MINUTE, base + (21 + i) * MINUTE]),
            ]);
            markets.jodiLater = await addGames(markets['Jodi Later'], [
                [base - 5 * MINUTE, base + 10 * MINUTE, { m_type: 'b', o_type: 'o' }],
                [base + 10 * MINUTE, base + 25 * MINUTE],
            ]);
            markets.jodiMarket = await addGames(markets['Jodi Market'], [
                [base - 20 * MINUTE, base - 10 * MINUTE, { m_type: 'b', o_type: 'o' }],
                [base - 10 * MINUTE, base + 10 * MINUTE],
            ]);
            await addGames(markets['Quiet Market'], [[base + 10 * MINUTE, base + 20 * MINUTE]]);

            host = await startGameTerminal(server, COUNTER, {
                storage: { sound_on: 'off', ss_lock: 'off' },
                beforeOpen: started => recordApiCalls(started.page, requests),
            });
            page = host.page;
            await openChartMenu(page);
        });
        after(async () => {
            if (host) await host.stop();
            if (server) await server.stop();
        });

        const entries = () =>
            page.evaluate(() =>
                $('.bazar_time_select_list .game_time_select_element')
                    .toArray()
                    .map(entry => {
                        const box = entry.querySelector('input');
                        const labelClass = ['text-green-600', 'text-red-600', 'text-gray-600'].find(name =>
                            entry.querySelector('.time_label').classList.contains(name),
                        );
                        return {
                            label: entry.querySelector('.time_label').textContent,
                            checked: box.checked,
                            disabled: box.disabled,
                            current: entry.classList.contains('current_game'),
                            colour: labelClass,
                        };
                    }),
            );
        const countdown = () =>
            page.evaluate(() => [$('.current_time').text(), getComputedStyle($('.current_time')[0]).color]);
        // The page's own clock: the server's time as its answers' Dates tell
        // it, which may stand a second or so from ours.
        const pageNow = () => page.evaluate(async () => (await import('/js/clock.js')).now().getTime());

        test('default market at start-up: name, draws classified by the clock, results row', async () => {
            await waitFor(() => page.evaluate(() => $('#vantoria_bazar').text() === 'Home Bazar'), {
                what: 'the default market',
            });
            const [closed, current, next] = markets.homeGames;
            assert.deepEqual(await entries(), [
                { label: nameOf(closed), checked: false, disabled: true, current: false, colour: 'text-red-600' },
                { label: nameOf(current), checked: true, disabled: false, current: true, colour: 'text-green-600' },
                { label: nameOf(next), checked: false, disabled: false, current: false, colour: 'text-gray-600' },
            ]);
            assert.equal(
                await page.evaluate(() => localStorage.getItem('current_market')),
                String(markets['Home Bazar']),
            );
            assert.equal((await pageCall(page, '/js/screens/market_draws.js', 'market_in_force')).bet_lock, 1);
            // The first element of the latest results is the closed draw of
            // today, undeclared: "___/__" under its round end.
            const boxes = await page.evaluate(() =>
                $('.results_and_time_div')
                    .children()
                    .not('.current_time_container')
                    .toArray()
                    .map(box => box.innerText.replace(/\s+/g, ' ').trim()),
            );
            assert.equal(boxes.length, 5);
            assert.equal(boxes[0], `___/__ ${nameOf(closed)}`);
            assert.deepEqual(await pageCall(page, '/js/screens/market_draws.js', 'chosen_draws'), [
                { game_id: current.game_id, label: nameOf(current), round_end: current.round_end },
            ]);
            // The countdown is the time left to the current draw's end, in
            // green while bets are taken.
            const [text, colour] = await countdown();
            const left = Math.ceil((timeToday(current.round_end) - (await pageNow())) / 1000);
            const [minutes, seconds] = text.split(':').map(Number);
            assert.ok(Math.abs(minutes * 60 + seconds - left) <= 1, `${text} for ${left} s left`);
            assert.equal(colour, 'rgb(21, 128, 61)');
        });

        test('a draw entering its bet lock closes and the choice moves to the next draw; Bet stakes that one', async () => {
            // The current draw enters its one-minute lock twelve seconds from now.
            const now = Date.now();
            markets.lockGames = await addGames(markets['Lock Market'], [
                [now - MINUTE, now + 72000],
                [now + 72000, now + 16 * MINUTE],
            ]);
            await chooseMarket('Lock Market');
            const [ending, next] = markets.lockGames;
            // The button names the market at once; its draws come with its load.
            await waitForDrawsOf(markets.lockGames, 'Lock Market');
            const kinds = async () =>
                (await entries()).map(entry => [entry.label, entry.current, entry.checked, entry.disabled]);
            assert.deepEqual(await kinds(), [
                [nameOf(ending), true, true, false],
                [nameOf(next), false, false, false],
            ]);
            await waitFor(async () => (await entries())[0].disabled, {
                what: 'the bet lock',
                timeoutMs: 60000,
                intervalMs: 200,
            });
            assert.deepEqual(await kinds(), [
                [nameOf(ending), false, false, true],
                [nameOf(next), true, true, false],
            ]);
            // Select-all and the count selector leave the closed draw out.
            await page.select('#select_number', '5');
            await page.click('.select_all_option .select_word');
            await page.click('.select_all_option .select_word');
            assert.deepEqual(
                (await entries()).map(entry => entry.checked),
                [false, true],
            );
            // Bet sends the draw the screen chose.
            const placed = [];
            const onRequest = request => {
                if (request.url().endsWith('/bidPlaced/') && request.method() === 'POST')
                    placed.push(JSON.parse(request.postData()));
            };
            page.on('request', onRequest);
            await page.evaluate(async () => {
                const { change_pending } = await import('/js/pending_bets.js');
                change_pending('test', [{ set: { chart_name: 'singlal', b_number: '5', amount: 1000 } }]);
            });
            await waitFor(() => page.evaluate(() => $('#play_balance').text() === '10'), { what: 'the total' });
            await page.click('#bet_pace_btn');
            await waitFor(() => page.evaluate(() => Swal.isVisible()), { what: 'the answer' });
            assert.equal(await page.evaluate(() => Swal.getTitle().textContent), 'Bet Placed Successfully');
            await closeNotice(page);
            page.off('request', onRequest);
            assert.deepEqual(
                placed.map(request => request.game_ids),
                [[next.game_id]],
            );
            await page.select('#select_number', 'all');
        });

        const chooseMarket = name => chooseMarketOf(page, name);
        // Waits until the list shows exactly these draws.
        const waitForDrawsOf = (games, name) =>
            waitFor(
                () =>
                    page.evaluate(
                        ids =>
                            JSON.stringify(
                                $('.game_time_select_element')
                                    .toArray()
                                    .map(entry => Number(entry.dataset.game_id)),
                            ) === JSON.stringify(ids),
                        games.map(game => game.game_id),
                    ),
                { what: `the draws of ${name}` },
            );
        const count = name => requests.filter(request => request === name).length;

        test('market modal: each market once however often it opens; choosing loads its draws; the same choice reloads nothing', async () => {
            await page.evaluate(() => {
                // Each time the search chart's page is put on screen, as the
                // jodi hide rule makes it.
                window.searchOpenings = 0;
                new MutationObserver(changes => {
                    for (const change of changes)
                        for (const node of change.addedNodes)
                            if (node.matches && node.matches('.chart_page[data-chart="search"]'))
                                window.searchOpenings += 1;
                }).observe(document.querySelector('#chart_container'), { childList: true });
            });
            await chooseMarket('Jodi Later');
            await waitFor(() => page.evaluate(() => $('.game_time_select_element').length === 2), {
                what: 'the draws of Jodi Later',
            });
            await page.click('#all_bazar');
            await waitFor(() => page.evaluate(() => $('.bazar_buttons_list .button-bazar').length > 0), {
                what: 'the buttons',
            });
            await page.click('.bazar_modal_hide');
            // Each opening lists the markets again: wait for the new list.
            const listed = await watchContent(page, '.bazar_buttons_list');
            await page.click('#all_bazar');
            await listed();
            const buttons = await page.evaluate(() =>
                $('.bazar_buttons_list .button-bazar')
                    .toArray()
                    .map(button => [button.textContent, button.dataset.market_id, button.dataset.bet_lock_time]),
            );
            assert.deepEqual(buttons, [
                ['Eight Draws', String(markets['Eight Draws']), '3'],
                ['Jodi Later', String(markets['Jodi Later']), '4'],
                ['Jodi Market', String(markets['Jodi Market']), '5'],
                ['Quiet Market', String(markets['Quiet Market']), '6'],
                ['Lock Market', String(markets['Lock Market']), '1'],
            ]);
            await page.click('.bazar_modal_hide');

            const state = await page.evaluate(async () => ({
                all: [$('#all_bazar').text(), $('#all_bazar').hasClass('bg-green-gradient')],
                home: $('#vantoria_bazar').hasClass('bg-red-gradient'),
                market: localStorage.getItem('current_market'),
                lock: (await import('/js/screens/market_draws.js')).market_in_force().bet_lock,
                jodi: $('#charts_container_div button[data-chart="jodi"]').css('display') !== 'none',
                hideTime: localStorage.getItem('b_type_jodi_hide_time'),
            }));
            assert.deepEqual(state, {
                all: ['Jodi Later', true],
                home: true,
                market: String(markets['Jodi Later']),
                lock: 4,
                jodi: true,
                hideTime: markets.jodiLater[0].round_end,
            });

            const loads = count('getGameList');
            // Sounds are heard (and recorded) from here on.
            await pageCall(page, '/js/sound.js', 'set_sound_on', true);
            await recordSounds(page);
            await chooseMarket('Jodi Later');
            await serverRoundTrip(page, server.url);
            assert.equal(count('getGameList'), loads, 'no reload for the market already shown');
            assert.equal(await page.evaluate(() => $('#bazar_modal').is(':visible')), false);
            assert.deepEqual(await page.evaluate(() => window.soundLog.splice(0)), ['game_select_unselect']);
        });

        test('jodi hide rule: a "b"/"o" first draw that has ended hides JODI and opens SEARCH once; the next modal market keeps it hidden', async () => {
            await chooseMarket('Jodi Market');
            // Jodi Later's list has two draws as well: wait for Jodi Market's own.
            await waitFor(
                () =>
                    page.evaluate(
                        ids =>
                            JSON.stringify(
                                $('.game_time_select_element')
                                    .toArray()
                                    .map(entry => Number(entry.dataset.game_id)),
                            ) === JSON.stringify(ids),
                        markets.jodiMarket.map(game => game.game_id),
                    ),
                { what: 'the draws of Jodi Market' },
            );
            const state = () =>
                page.evaluate(() => [
                    $('#charts_container_div button[data-chart="jodi"]').css('display') === 'none',
                    window.searchOpenings,
                    localStorage.getItem('b_type_jodi_hide_time'),
                ]);
            await waitFor(async () => (await state())[1] > 0, { what: 'the search chart opened' });
            assert.deepEqual(await state(), [true, 1, null]);
            // The clock checks the cut-off at each tick.
            await clockTicks(page, 2);
            assert.deepEqual(await state(), [true, 1, null], 'the loop does not act again');
            await chooseMarket('Eight Draws');
            await waitFor(() => page.evaluate(() => $('.game_time_select_element').length === 10), {
                what: 'the draws of Eight Draws',
            });
            assert.deepEqual(await state(), [true, 1, null]);
        });

        test('select-all with "5", the row pressed again, and "All"', async () => {
            const checked = async () => (await entries()).map(entry => entry.checked);
            const selectAll = () => page.evaluate(() => $('.select_all_option input')[0].checked);
            assert.deepEqual(await checked(), [false, false, true, false, false, false, false, false, false, false]);
            await page.select('#select_number', '5');
            assert.deepEqual(await checked(), [false, false, true, true, true, true, true, false, false, false]);
            assert.equal(await selectAll(), true);
            await page.click('.select_all_option .select_word');
            assert.deepEqual(await checked(), [false, false, true, false, false, false, false, false, false, false]);
            assert.equal(await selectAll(), false);
            // A press on the box itself: five again, counted from the first open draw.
            await page.click('.select_all_option .draw_box_wrap');
            assert.deepEqual(await checked(), [false, false, true, true, true, true, true, false, false, false]);
            assert.equal(await selectAll(), true);
            await page.select('#select_number', 'all');
            assert.deepEqual(await checked(), [false, false, true, true, true, true, true, true, true, true]);
            assert.equal(await pageCall(page, '/js/screens/market_draws.js', 'chosen_draw_count'), 8);
            // A single box toggles; a closed one does not; the time label does not
            // toggle. Each press on a label plays the selection sound once.
            // (nth-child counts the select-all row first.)
            await page.evaluate(() => {
                window.soundLog = [];
            });
            await page.click('.game_time_select_element:nth-child(6) .draw_box_wrap');
            await page.click('.game_time_select_element:nth-child(2) .draw_box_wrap');
            await page.click('.game_time_select_element:nth-child(7) .time_label');
            assert.deepEqual(await checked(), [false, false, true, true, false, true, true, true, true, true]);
            assert.deepEqual(
                await page.evaluate(() => window.soundLog.splice(0)),
                Array(2).fill('game_select_unselect'),
            );
            await pageCall(page, '/js/sound.js', 'set_sound_on', false);
        });

        test('no current draw: "NO GAME" in red while the clock runs; the default market comes back on its button', async () => {
            await chooseMarket('Quiet Market');
            await waitFor(
                () =>
                    page.evaluate(
                        () => $('#all_bazar').text() === 'Quiet Market' && $('.game_time_select_element').length === 1,
                    ),
                { what: 'the draws of Quiet Market' },
            );
            await waitFor(async () => (await countdown())[0] === 'NO GAME', { what: 'NO GAME' });
            assert.deepEqual(await countdown(), ['NO GAME', 'rgb(185, 28, 28)']);
            // The letters in the fourteen-segment face, the clock's digits in the seven-segment one.
            assert.deepEqual(await renderedFonts(page, '.current_time'), ['DSEG14 Classic']);
            assert.deepEqual(await renderedFonts(page, '#vantoria_bazar'), ['Noto Sans']);
            const clock = await page.evaluate(() => $('.current_date_time').text());
            await waitFor(async () => (await page.evaluate(() => $('.current_date_time').text())) !== clock, {
                what: 'the clock to run',
            });

            await page.click('#vantoria_bazar');
            await waitFor(() => page.evaluate(() => $('.game_time_select_element').length === 3), {
                what: 'the default draws',
            });
            const state = await page.evaluate(() => [
                $('#vantoria_bazar').hasClass('bg-green-gradient'),
                $('#all_bazar').text(),
                $('#all_bazar').hasClass('bg-red-gradient'),
                localStorage.getItem('current_market'),
                $('#charts_container_div button[data-chart="jodi"]').css('display') === 'none',
            ]);
            assert.deepEqual(state, [true, 'All Bazar', true, String(markets['Home Bazar']), true]);
            const loads = count('getDefautMarket');
            await page.click('#vantoria_bazar');
            await serverRoundTrip(page, server.url);
            assert.equal(count('getDefautMarket'), loads, 'pressed while green: nothing');
        });

        test('the current draw holds at 00:00 until the next opens, one results refresh, then the list advances', async () => {
            // A draw ending in ten seconds (inside its lock already), the
            // next opening six seconds after it.
            await addMarket('Hold Market', 1);
            const now = Date.now();
            markets.holdGames = await addGames(markets['Hold Market'], [
                [now - 30 * MINUTE, now - 15 * MINUTE],
                [now - 15 * MINUTE, now + 10000],
                [now + 16000, now + 15 * MINUTE],
            ]);
            const [closed, ending, next] = markets.holdGames;
            await chooseMarket('Hold Market');
            await waitForDrawsOf(markets.holdGames, 'Hold Market');
            const refreshes = () => requests.filter(name => name === 'getLast4Result').length;
            const refreshesBefore = refreshes();
            // Through the end: the countdown reaches 00:00 and stays; the
            // draw closed a minute before, inside its lock, and the next one
            // has been current since.
            await waitFor(() => Date.now() > timeToday(ending.round_end) + 4000, {
                what: 'the end of the draw',
                timeoutMs: 30000,
                intervalMs: 500,
            });
            assert.deepEqual(await countdown(), ['00:00', 'rgb(185, 28, 28)']);
            assert.deepEqual(
                (await entries()).map(entry => [entry.checked, entry.current, entry.disabled]),
                [
                    [false, false, true],
                    [false, false, true],
                    [true, true, false],
                ],
            );
            // The refresh three seconds after the end shows the draw that
            // ended, named by its round end as the list names it.
            await waitFor(() => refreshes() === refreshesBefore + 1, { what: 'the results refresh' });
            await waitFor(
                () =>
                    page.evaluate(
                        name => $('.results_and_time_div .result_box').first().text().includes(name),
                        nameOf(ending),
                    ),
                { what: 'the refreshed row' },
            );
            const firstBox = await page.evaluate(() =>
                $('.results_and_time_div .result_box').first()[0].innerText.replace(/\s+/g, ' ').trim(),
            );
            assert.equal(firstBox, `___/__ ${nameOf(ending)}`, 'labelled by the round end');
            assert.equal(await page.evaluate(() => Swal.isVisible()), false, 'nothing announced');

            // The next draw starts: its countdown runs, and no more refreshes.
            await waitFor(() => Date.now() > timeToday(next.round_start) + 1500, {
                what: 'the next draw',
                timeoutMs: 60000,
                intervalMs: 200,
            });
            assert.equal(refreshes(), refreshesBefore + 1, 'one refresh for one draw');
            const [text, colour] = await countdown();
            assert.match(text, /^1[45]:[0-5]\d$/);
            assert.equal(colour, 'rgb(21, 128, 61)');
            assert.equal((await entries())[0].label, nameOf(closed));
        });

        test('after a stalled page the countdown is the time left at once', async () => {
            const [, , current] = markets.holdGames;
            // The page does nothing for three seconds; then its first tick.
            await page.evaluate(() => {
                const until = Date.now() + 3000;
                while (Date.now() < until);
                window.tickAfterStall = new Promise(resolve =>
                    new MutationObserver((changes, observer) => {
                        observer.disconnect();
                        resolve();
                    }).observe(document.querySelector('.current_date_time'), { childList: true }),
                );
            });
            await page.evaluate(() => window.tickAfterStall);
            const [text] = await countdown();
            const left = Math.ceil((timeToday(current.round_end) - (await pageNow())) / 1000);
            const [minutes, seconds] = text.split(':').map(Number);
            assert.ok(Math.abs(minutes * 60 + seconds - left) <= 1, `${text} for ${left} s left`);
            await page.click('#vantoria_bazar');
            await waitFor(() => page.evaluate(() => $('#vantoria_bazar').hasClass('bg-green-gradient')), {
                what: 'the default market',
            });
        });

        test('saving the chart order on the settings page keeps JODI where the market rules put it', async () => {
            const jodiShown = () =>
                page.evaluate(() => $('#charts_container_div button[data-chart="jodi"]').css('display') !== 'none');
            const activeChart = () =>
                page.evaluate(() => $('#charts_container_div .button-charts-active').attr('data-chart'));
            async function saveChartOrder() {
                const shown = await activeChart();
                await page.click('.info_button');
                await page.click('.info_nenu_button[data-page="settings"]');
                await waitFor(() => page.evaluate(() => $('#save_chart_order').is(':visible')), {
                    what: 'the settings page',
                });
                // Numbered by place, each number once.
                assert.deepEqual(
                    await page.evaluate(() =>
                        $('#settings-list .charts-li-id')
                            .toArray()
                            .map(number => number.textContent),
                    ),
                    Array.from({ length: 19 }, (_, place) => String(place + 1)),
                );
                await page.click('#save_chart_order');
                await page.click('.info-close');
                assert.equal(await activeChart(), shown, 'the chart shown stays active');
                assert.equal(
                    await page.evaluate(() => $('#charts_container_div .button-charts').length),
                    19,
                    'the strip rebuilt',
                );
            }
            // The default market is shown (the test before ends on it).
            await openChart(page, 'singlal');
            await saveChartOrder();
            assert.equal(await jodiShown(), false, 'the default market');
            await chooseMarket('Jodi Later');
            await waitFor(
                () =>
                    page.evaluate(
                        () => $('#all_bazar').text() === 'Jodi Later' && $('.game_time_select_element').length === 2,
                    ),
                { what: 'the draws of Jodi Later' },
            );
            await saveChartOrder();
            assert.equal(await jodiShown(), true, 'a market of the modal before the jodi cut-off');
            await chooseMarket('Jodi Market');
            await waitFor(async () => !(await jodiShown()), { what: 'the jodi cut-off of Jodi Market' });
            await saveChartOrder();
            assert.equal(await jodiShown(), false, 'after the jodi cut-off');
        });

        test('the list and the countdown at given moments (the loop stopped, the clock given)', async () => {
            const outcome = await page.evaluate(async home => {
                const draws = await import('/js/screens/market_draws.js');
                const { game_tick, stop_game_clock } = await import('/js/screens/game_clock.js');
                const { change_pending, clear_pending } = await import('/js/pending_bets.js');
                stop_game_clock();
                await clear_pending();
                const at = text => {
                    const [h, m, s] = text.split(':').map(Number);
                    const d = new Date();
                    d.setHours(h, m, s, 0);
                    return d;
                };
                const snapshot = () => ({
                    entries: $('.game_time_select_element')
                        .toArray()
                        .map(entry => [
                            entry.querySelector('.time_label').textContent,
                            entry.classList.contains('current_game')
                                ? 'current'
                                : entry.querySelector('input').disabled
                                  ? 'closed'
                                  : 'upcoming',
                            entry.querySelector('input').checked,
                        ]),
                    countdown: [$('.current_time').text(), getComputedStyle($('.current_time')[0]).color],
                    total: $('#play_balance').text(),
                });
                // Draws ending at odd seconds, with a five-minute bet lock.
                const day = [
                    { game_id: 1, round_start: '20:25:00', round_end: '20:40:30' },
                    { game_id: 2, round_start: '20:40:30', round_end: '20:55:43' },
                    { game_id: 3, round_start: '20:55:43', round_end: '21:10:43' },
                    { game_id: 4, round_start: '21:10:43', round_end: '21:25:43' },
                ];
                const market = { id: home, name: 'Home Bazar', bet_lock: 5 };
                // The total follows in a microtask after the tick's own work:
                // a task queued after it runs once it has been shown.
                const settled = () => new Promise(resolve => setTimeout(resolve, 0));
                const tick = async text => {
                    game_tick(at(text));
                    await settled();
                    return snapshot();
                };
                const result = {};
                draws.put_market_in_force(market, day, [], at('20:45:00'));
                result.start = await tick('20:45:00');
                // Five seconds later, as after a stalled page.
                result.stalled = await tick('20:45:05');
                result.beforeLock = await tick('20:50:42');
                result.inLock = await tick('20:50:43');
                // A later draw alone stays chosen across a change, and the
                // draw becoming current is not added.
                draws.put_market_in_force(market, day, [], at('20:45:00'));
                draws.choose_draw(2, false);
                draws.choose_draw(4, true);
                change_pending('test', [{ set: { chart_name: 'singlal', b_number: '5', amount: 1000 } }]);
                await settled();
                result.laterChosen = await tick('20:45:00');
                result.laterAcross = await tick('20:50:43');
                // Two chosen, the first closes: one draw fewer, and the
                // counter is told the new total.
                draws.put_market_in_force(market, day, [], at('20:45:00'));
                draws.choose_draw(3, true);
                result.twoChosen = await tick('20:45:00');
                result.oneLeft = await tick('20:50:43');
                result.toast = [...document.querySelectorAll('.js-snackbar__message')].map(t => t.textContent).at(-1);
                // Through a draw's end: 00:00, then the next draw's time.
                result.lastSecond = await tick('20:55:42');
                result.nextDraw = await tick('20:55:43');
                // Before the first draw of the day: nothing current, nothing
                // chosen; the first draw starting is chosen.
                draws.put_market_in_force(market, day, [], at('20:20:00'));
                result.beforeDay = await tick('20:20:00');
                result.dayBegins = await tick('20:25:00');
                // A result declared early closes its draw.
                draws.mark_decided(1, at('20:30:00'));
                result.decided = await tick('20:30:00');
                // The last draw ends: "NO GAME".
                result.dayOver = await tick('21:25:43');
                await clear_pending();
                return result;
            }, markets['Home Bazar']);
            const names = ['08:40 PM', '08:55 PM', '09:10 PM', '09:25 PM'];
            const list = (...kinds) => kinds.map(([kind, checked], i) => [names[i], kind, checked]);
            const green = 'rgb(21, 128, 61)';
            const red = 'rgb(185, 28, 28)';
            const cases = [
                [
                    'start',
                    list(['closed', false], ['current', true], ['upcoming', false], ['upcoming', false]),
                    ['10:43', green],
                ],
                [
                    'stalled',
                    list(['closed', false], ['current', true], ['upcoming', false], ['upcoming', false]),
                    ['10:38', green],
                ],
                [
                    'beforeLock',
                    list(['closed', false], ['current', true], ['upcoming', false], ['upcoming', false]),
                    ['05:01', green],
                ],
                [
                    'inLock',
                    list(['closed', false], ['closed', false], ['current', true], ['upcoming', false]),
                    ['05:00', red],
                ],
                [
                    'laterChosen',
                    list(['closed', false], ['current', false], ['upcoming', false], ['upcoming', true]),
                    ['10:43', green],
                ],
                [
                    'laterAcross',
                    list(['closed', false], ['closed', false], ['current', false], ['upcoming', true]),
                    ['05:00', red],
                ],
                [
                    'twoChosen',
                    list(['closed', false], ['current', true], ['upcoming', true], ['upcoming', false]),
                    ['10:43', green],
                ],
                [
                    'oneLeft',
                    list(['closed', false], ['closed', false], ['current', true], ['upcoming', false]),
                    ['05:00', red],
                ],
                [
                    'lastSecond',
                    list(['closed', false], ['closed', false], ['current', true], ['upcoming', false]),
                    ['00:01', red],
                ],
                [
                    'nextDraw',
                    list(['closed', false], ['closed', false], ['current', true], ['upcoming', false]),
                    ['15:00', green],
                ],
                [
                    'beforeDay',
                    list(['upcoming', false], ['upcoming', false], ['upcoming', false], ['upcoming', false]),
                    ['NO GAME', red],
                ],
                [
                    'dayBegins',
                    list(['current', true], ['upcoming', false], ['upcoming', false], ['upcoming', false]),
                    ['15:30', green],
                ],
                [
                    'decided',
                    list(['closed', false], ['current', true], ['upcoming', false], ['upcoming', false]),
                    ['10:30', green],
                ],
                [
                    'dayOver',
                    list(['closed', false], ['closed', false], ['closed', false], ['closed', false]),
                    ['NO GAME', red],
                ],
            ];
            for (const [moment, entries, countdown] of cases)
                assert.deepEqual([outcome[moment].entries, outcome[moment].countdown], [entries, countdown], moment);
            // The total follows the chosen draws; a change by the clock is told.
            assert.deepEqual(
                ['laterChosen', 'laterAcross', 'twoChosen', 'oneLeft'].map(moment => outcome[moment].total),
                ['10', '10', '20', '10'],
            );
            assert.equal(outcome.toast, 'A chosen draw has closed for bets: the total is now 10 (it was 20).');
        });
    },
);

// Long days: many draws have passed, so that a list left at the top shows
// closed draws only. The times reach two and a half hours back.
describe(
    'the current draw stays in view, also after a sleep',
    { skip: skipNearMidnight({ minutesBack: 160, minutesAhead: 45 }) },
    () => {
        const COUNTER_LONG = { username: 'counter8', name: 'Counter Eight', password: 'eight-secret' };
        let server;
        let host;
        let page;
        const days = {};

        // Past draws of `length` seconds back to back, then the current one (ten
        // minutes left, or more), then three upcoming.
        async function addDay(market, pastDraws, length) {
            const spans = [];
            for (let index = pastDraws; index >= 1; index--)
                spans.push([-index * length - 120, -(index - 1) * length - 120]);
            spans.push([-120, 900]);
            for (let index = 0; index < 3; index++) spans.push([900 + index * 600, 1500 + index * 600]);
            const games = await addDraws(server, market, spans);
            return { games, current: games[pastDraws] };
        }

        before(async () => {
            server = await startServer();
            await server.admin('/admin/counters', { ...COUNTER_LONG, balance: 100 });
            days.home = await addDay(await addMarketOf(server, 'Long Day', 1, true), 14, 600);
            days.other = await addDay(await addMarketOf(server, 'Busy Day', 1), 30, 240);
            host = await startGameTerminal(server, COUNTER_LONG, { storage: { sound_on: 'off', ss_lock: 'off' } });
            page = host.page;
        });
        after(async () => {
            if (host) await host.stop();
            if (server) await server.stop();
        });

        const currentId = () =>
            page.evaluate(() => Number($('.game_time_select_element.current_game').attr('data-game_id')));
        // The current entry lies whole inside the list, and a press on its middle
        // or on its box reaches it (nothing lies over it).
        const currentInView = () =>
            page.evaluate(() => {
                const list = document.querySelector('.bazar_time_select_list').getBoundingClientRect();
                const current = document.querySelector('.game_time_select_element.current_game');
                if (!current) return false;
                const box = current.getBoundingClientRect();
                const reached = rect =>
                    current.contains(document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2));
                return (
                    box.height > 0 &&
                    box.top >= list.top - 1 &&
                    box.bottom <= list.bottom + 1 &&
                    reached(box) &&
                    reached(current.querySelector('.draw_box').getBoundingClientRect())
                );
            });
        const waitForCurrentInView = what => waitFor(currentInView, { what: `the current draw in view ${what}` });

        test('after login, with the menu opened over the full chart', async () => {
            await waitFor(async () => (await currentId()) === days.home.current.game_id, {
                what: 'the draws of Long Day',
            });
            await openChartMenu(page);
            await waitForCurrentInView('after login');
        });

        test('after a market switch', async () => {
            await page.click('#all_bazar');
            await waitFor(() => page.evaluate(() => $('.bazar_buttons_list .button-bazar').length > 0), {
                what: 'the market modal',
            });
            await page.evaluate(() =>
                $('.bazar_buttons_list .button-bazar')
                    .filter((i, b) => b.textContent === 'Busy Day')[0]
                    .click(),
            );
            await waitFor(async () => (await currentId()) === days.other.current.game_id, {
                what: 'the draws of Busy Day',
            });
            await waitForCurrentInView('after the switch');
        });

        test('after an entry line that opens its chart from the folded full chart', async () => {
            await page.click('.arro_close');
            await page.$eval('#searchInputGlobal', input => {
                input.value = '5x10';
            });
            await page.click('#searchButtonGlobal');
            await waitForChart(page, 'singlal');
            await waitForCurrentInView('after the entry');
        });

        test('a sleep through several draws: the list moves to the draw of now and counts down its time', async () => {
            // The list as it stood half an hour ago, when the machine went to
            // sleep with the clock stopped; then it wakes and the clock ticks.
            const asleepAt = days.home.games[days.home.games.indexOf(days.home.current) - 3];
            await page.evaluate(async () => {
                const { stop_game_clock, game_tick } = await import('/js/screens/game_clock.js');
                const { put_market_in_force } = await import('/js/screens/market_draws.js');
                const { get } = await import('/js/api.js');
                const asleep = new Date(Date.now() - 30 * 60000);
                stop_game_clock();
                const data = (await get('/api/counters/getDefautMarket')).data;
                const market = data.default_market[0];
                put_market_in_force(
                    { id: market.id, name: market.name, bet_lock: market.bet_lock_time },
                    data.default_game_list,
                    [],
                    asleep,
                );
                game_tick(asleep);
            });
            assert.equal(await currentId(), asleepAt.game_id, 'the draw of half an hour ago');

            await page.evaluate(async () => (await import('/js/screens/game_clock.js')).start_game_clock());
            await waitFor(async () => (await currentId()) === days.home.current.game_id, { what: 'the draw of now' });
            const list = await page.evaluate(() =>
                $('.game_time_select_element')
                    .toArray()
                    .map(entry => {
                        const box = entry.querySelector('input');
                        return [
                            Number(entry.dataset.game_id),
                            entry.classList.contains('current_game') ? 'current' : box.disabled ? 'closed' : 'upcoming',
                            box.checked,
                        ];
                    }),
            );
            const currentIndex = days.home.games.indexOf(days.home.current);
            assert.deepEqual(
                list,
                days.home.games.map((game, index) => [
                    game.game_id,
                    index < currentIndex ? 'closed' : index === currentIndex ? 'current' : 'upcoming',
                    index === currentIndex,
                ]),
            );
            assert.deepEqual(
                (await pageCall(page, '/js/screens/market_draws.js', 'chosen_draws')).map(draw => draw.game_id),
                [days.home.current.game_id],
            );
            // About fourteen minutes are left of the draw of now.
            assert.match(await page.evaluate(() => $('.current_time').text()), /^1[0-4]:[0-5]\d$/);
            await waitForCurrentInView('after the sleep');
        });

        test("a computer clock two hours behind: the draws follow the server's time, and the counter is told", async () => {
            // The computer's clock as the page reads it, from the page's start.
            await page.evaluateOnNewDocument(() => {
                const Real = Date;
                const behindMs = 2 * 3600000;
                globalThis.Date = class extends Real {
                    constructor(...parts) {
                        if (parts.length) super(...parts);
                        else super(Real.now() - behindMs);
                    }
                    static now() {
                        return Real.now() - behindMs;
                    }
                };
            });
            await openGameScreen(host, server, COUNTER_LONG, { sound_on: 'off', ss_lock: 'off' });
            await waitFor(() => page.evaluate(() => Swal.isVisible()), { what: 'the clock notice', timeoutMs: 15000 });
            assert.equal(
                await page.evaluate(() => Swal.getTitle().textContent),
                "This computer's clock is 2 hours behind the server's time. The draws and tickets follow the server's time; please set the computer's clock right.",
            );
            await page.evaluate(() => Swal.close());
            await waitFor(async () => (await currentId()) === days.home.current.game_id, {
                what: "the draw of the server's time",
            });
            await waitFor(() => page.evaluate(() => /^1[0-4]:[0-5]\d$/.test($('.current_time').text())), {
                what: 'the countdown of the draw of now',
            });
            assert.equal(await page.evaluate(() => $('.current_date_time').hasClass('clock_off')), true);
        });
    },
);

// A terminal left on overnight: the server's clock (and so the terminal's,
// which follows it) is put just before midnight; at the day's change the
// day's markets and draws load again.
describe('across midnight', () => {
    const COUNTER_NIGHT = { username: 'counter9', name: 'Counter Nine', password: 'nine-secret' };
    let server;
    let host;
    let page;
    const requests = [];
    // Time enough for the terminal to start and show the day before.
    const SECONDS_BEFORE_MIDNIGHT = 45;

    before(async () => {
        const now = new Date();
        const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
        const shift = Math.round((midnight - SECONDS_BEFORE_MIDNIGHT * 1000 - now.getTime()) / 1000);
        server = await startServer({
            env: {
                LD_PRELOAD: FAKETIME_LIBRARY,
                FAKETIME: `+${shift}`,
                // Timers of the server keep real time.
                FAKETIME_DONT_FAKE_MONOTONIC: '1',
            },
        });
        await server.admin('/admin/counters', { ...COUNTER_NIGHT, balance: 100 });
        const { data } = await server.admin('/admin/markets', {
            name: 'Night Bazar',
            bet_lock_time: 1,
            is_fixed: true,
        });
        // The day's first draw starts ten seconds after midnight; its last
        // ends fifteen seconds before it.
        for (const [round_start, round_end] of [
            ['00:00:10', '00:15:10'],
            ['23:50:00', '23:59:45'],
        ])
            await server.admin('/admin/games', { market_id: data.market_id, round_start, round_end });
        host = await startGameTerminal(server, COUNTER_NIGHT, {
            storage: { sound_on: 'off', ss_lock: 'off' },
            beforeOpen: started => recordApiCalls(started.page, requests),
        });
        page = host.page;
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test("at the day's change the draws load again, and the day's first draw is followed", async () => {
        const count = name => requests.filter(request => request === name).length;
        // The computer's clock is hours off the server's: the counter is told.
        await waitFor(() => page.evaluate(() => Swal.isVisible()), { what: 'the clock notice' });
        assert.match(await page.evaluate(() => Swal.getTitle().textContent), /^This computer's clock is /);
        await page.evaluate(() => Swal.close());
        const loads = count('getDefautMarket');
        const listed = count('getMarkets');
        await waitFor(() => count('getDefautMarket') > loads, {
            what: "the load at the day's change",
            timeoutMs: 70000,
            intervalMs: 250,
        });
        await waitFor(() => count('getMarkets') > listed, { what: 'the markets again' });
        await waitFor(
            () =>
                page.evaluate(
                    () =>
                        $('.game_time_select_element').first().hasClass('current_game') &&
                        $('.game_time_select_element input.draw_box').first().prop('checked'),
                ),
            { what: "the day's first draw current and chosen", timeoutMs: 30000 },
        );
        assert.match(await page.evaluate(() => $('.current_time').text()), /^1[45]:[0-5]\d$/);
        assert.equal(count('getDefautMarket'), loads + 1, 'loaded once');
    });
});
