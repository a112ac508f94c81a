'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { renderedFonts } = require('../lib/fonts');
const { pageCall } = require('../lib/page_modules');
const { openGameScreen, waitForGameView, openChartMenu, recordSounds } = require('./game_helpers');
const { waitForChart } = require('../charts/chart_helpers');

const COUNTER = { username: 'counter3', name: 'Counter Three', password: 'three-secret' };
const wait = ms => new Promise(resolve => setTimeout(resolve, ms));
const MINUTE = 60000;

// Draw times are created relative to now; the terminal drops their seconds,
// so the times that matter sit two seconds after a minute boundary.
function offsetTo(boundary, now = Date.now()) {
    return Math.ceil((boundary - now) / 1000) + 2;
}
const label = date => {
    const hours = date.getHours();
    return `${String(hours % 12 || 12).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')} ${hours < 12 ? 'AM' : 'PM'}`;
};

// The next minute boundary at least `lead` ms away.
function boundaryAfter(lead) {
    const now = Date.now();
    return Math.ceil((now + lead) / MINUTE) * MINUTE;
}

// The whole timeline must lie within today.
const tooCloseToMidnight = (() => {
    const now = new Date();
    const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
    const dayStart = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
    return midnight - now.getTime() < 40 * MINUTE || now.getTime() - dayStart < 60 * MINUTE;
})();

describe(
    'markets and the draw list against the reference server',
    { skip: tooCloseToMidnight && 'too close to midnight' },
    () => {
        let server;
        let host;
        let page;
        let boundary;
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

        before(async () => {
            server = await startServer();
            await server.admin('/admin/counters', { ...COUNTER, balance: 100 });
            const addMarket = async (name, lock, fixed = false) => {
                markets[name] = (
                    await server.admin('/admin/markets', { name, bet_lock_time: lock, is_fixed: fixed })
                ).data.market_id;
            };
            await addMarket('Home Bazar', 10, true);
            await addMarket('Eight Draws', 3);
            await addMarket('Jodi Later', 4);
            await addMarket('Jodi Market', 5);
            await addMarket('Quiet Market', 6);

            // Home: a closed draw, the current one ending at the boundary, and
            // the next opening a minute after it (the old draw holds at 00:00).
            boundary = boundaryAfter(35000);
            markets.homeGames = await addGames(markets['Home Bazar'], [
                [boundary - 30 * MINUTE, boundary - 15 * MINUTE],
                [boundary - 15 * MINUTE, boundary],
                [boundary + MINUTE, boundary + 16 * MINUTE],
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

            host = await startHost({ config: { API_BASE_URL: server.url } });
            page = host.page;
            page.on('request', request => {
                const match = request.url().match(/\/api\/counters\/(\w+)/);
                // Calls with a body are preceded by a preflight; count the calls.
                if (match && request.method() !== 'OPTIONS') requests.push(match[1]);
            });
            await openGameScreen(host, server, COUNTER, { sound_on: 'off', ss_lock: 'off' });
            await waitForGameView(page);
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

        test('default market at start-up: name, draws classified by the clock, results row', async () => {
            await waitFor(() => page.evaluate(() => $('#vantoria_bazar').text() === 'Home Bazar'), {
                what: 'the default market',
            });
            const list = await entries();
            const b = new Date(boundary);
            assert.deepEqual(list, [
                {
                    label: label(new Date(boundary - 15 * MINUTE)),
                    checked: false,
                    disabled: true,
                    current: false,
                    colour: 'text-red-600',
                },
                { label: label(b), checked: true, disabled: false, current: true, colour: 'text-green-600' },
                {
                    label: label(new Date(boundary + 16 * MINUTE)),
                    checked: false,
                    disabled: false,
                    current: false,
                    colour: 'text-gray-600',
                },
            ]);
            assert.equal(
                await page.evaluate(() => localStorage.getItem('current_market')),
                String(markets['Home Bazar']),
            );
            assert.equal((await pageCall(page, '/js/screens/markets.js', 'shown_market')).bet_lock, 10);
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
            assert.equal(boxes[0], `___/__ ${label(new Date(boundary - 15 * MINUTE))}`);
            const draws = await pageCall(page, '/js/screens/draw_list.js', 'selected_draws');
            assert.deepEqual(
                [
                    draws.length,
                    draws.map(draw => draw.game_id),
                    draws.map(draw => draw.label),
                    await pageCall(page, '/js/screens/draw_list.js', 'has_current_draw'),
                ],
                [1, [markets.homeGames[1].game_id], [label(b)], true],
            );
        });

        test('countdown steps and colours against the bet lock', async () => {
            // Each case writes a countdown right after a tick and reads the next
            // two; the market shown has a bet lock of 10 minutes.
            const cases = [
                {
                    start: '10:01',
                    expect: [
                        ['10:00', 'rgb(21, 128, 61)'],
                        ['09:59', 'rgb(185, 28, 28)'],
                    ],
                },
                {
                    start: '4:05',
                    expect: [
                        ['04:04', 'rgb(185, 28, 28)'],
                        ['04:03', 'rgb(185, 28, 28)'],
                    ],
                },
                {
                    start: '120:00',
                    expect: [
                        ['119:59', 'rgb(21, 128, 61)'],
                        ['119:58', 'rgb(21, 128, 61)'],
                    ],
                },
                {
                    start: 'x:7',
                    expect: [
                        ['00:06', 'rgb(185, 28, 28)'],
                        ['00:05', 'rgb(185, 28, 28)'],
                    ],
                },
            ];
            for (const { start, expect } of cases) {
                const seen = await page.evaluate(
                    start =>
                        new Promise(resolve => {
                            const clock = document.querySelector('.current_date_time');
                            const log = [];
                            const countdown = document.querySelector('.current_time');
                            // The clock is written last in a tick: set the case just after.
                            new MutationObserver((changes, observer) => {
                                if (log.length === 0 && !window.caseSet) {
                                    window.caseSet = true;
                                    countdown.textContent = start;
                                    return;
                                }
                                log.push([countdown.textContent, getComputedStyle(countdown).color]);
                                if (log.length === 2) {
                                    observer.disconnect();
                                    window.caseSet = false;
                                    resolve(log);
                                }
                            }).observe(clock, { childList: true, characterData: true, subtree: true });
                        }),
                    start,
                );
                assert.deepEqual(seen, expect, start);
            }
            // Back to the server's state of the list.
            await pageCall(page, '/js/screens/markets.js', 'load_default_market');
            await waitFor(
                async () => (await pageCall(page, '/js/screens/markets.js', 'shown_market')).bet_lock === 10,
                { what: 'the reload' },
            );
        });

        test('the current draw holds at 00:00 until the next opens, one results refresh, then the list advances', async () => {
            const refreshesBefore = requests.filter(name => name === 'getLast4Result').length;
            assert.equal(refreshesBefore, 0);
            // Through the boundary: the countdown reaches 00:00 and stays.
            await waitFor(() => Date.now() > boundary + 8000, {
                what: 'the boundary',
                timeoutMs: 120000,
                intervalMs: 500,
            });
            assert.deepEqual(await countdown(), ['00:00', 'rgb(185, 28, 28)']);
            let list = await entries();
            assert.deepEqual(
                list.map(entry => [entry.checked, entry.current, entry.disabled]),
                [
                    [false, false, true],
                    [true, true, false],
                    [false, false, false],
                ],
            );
            // The refresh three seconds after 00:00 shows the draw that ended,
            // named by its round end as the list names it.
            await waitFor(() => requests.filter(name => name === 'getLast4Result').length === 1, {
                what: 'the results refresh',
            });
            await waitFor(
                () =>
                    page.evaluate(
                        label => $('.results_and_time_div .result_box').first().text().includes(label),
                        label(new Date(boundary)),
                    ),
                { what: 'the refreshed row' },
            );
            const firstBox = await page.evaluate(() =>
                $('.results_and_time_div .result_box').first()[0].innerText.replace(/\s+/g, ' ').trim(),
            );
            assert.equal(firstBox, `___/__ ${label(new Date(boundary))}`, 'labelled by the round end');
            assert.equal(await page.evaluate(() => Swal.isVisible()), false, 'nothing announced');

            await waitFor(() => Date.now() > boundary + 45000, {
                what: 'the middle of the gap',
                timeoutMs: 60000,
                intervalMs: 500,
            });
            assert.deepEqual(await countdown(), ['00:00', 'rgb(185, 28, 28)']);
            assert.equal((await entries())[1].current, true);
            assert.equal(requests.filter(name => name === 'getLast4Result').length, 1, 'one refresh for one draw');

            // The next draw opens.
            await waitFor(async () => (await entries())[2].current, {
                what: 'the advance',
                timeoutMs: 40000,
                intervalMs: 200,
            });
            list = await entries();
            assert.deepEqual(
                list.map(entry => [entry.checked, entry.current, entry.disabled, entry.colour]),
                [
                    [false, false, true, 'text-red-600'],
                    [false, false, true, 'text-red-600'],
                    [true, true, false, 'text-green-600'],
                ],
            );
            assert.equal(list[1].label, label(new Date(boundary)));
            const [text] = await countdown();
            assert.match(text, /^(14:[0-5]\d|15:00)$/);
        });

        async function chooseMarket(name) {
            await page.click('#all_bazar');
            await waitFor(
                () =>
                    page.evaluate(
                        () => $('#bazar_modal').is(':visible') && $('.bazar_buttons_list .button-bazar').length > 0,
                    ),
                { what: 'the market modal' },
            );
            await page.evaluate(
                name =>
                    $('.bazar_buttons_list .button-bazar')
                        .filter((i, b) => b.textContent === name)[0]
                        .click(),
                name,
            );
        }
        const count = name => requests.filter(request => request === name).length;

        test('market modal: each market once however often it opens; choosing loads its draws; the same choice reloads nothing', async () => {
            await page.evaluate(() => {
                // Presses of the strip's SEARCH button, which the jodi hide rule makes.
                window.searchPresses = 0;
                $('#charts_container_div button[data-chart="search"]').on('click', () => {
                    window.searchPresses += 1;
                });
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
            await page.click('#all_bazar');
            await wait(800);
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
            ]);
            await page.click('.bazar_modal_hide');

            const state = await page.evaluate(async () => ({
                all: [$('#all_bazar').text(), $('#all_bazar').hasClass('bg-green-gradient')],
                home: $('#vantoria_bazar').hasClass('bg-red-gradient'),
                market: localStorage.getItem('current_market'),
                lock: (await import('/js/screens/markets.js')).shown_market().bet_lock,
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
            await wait(800);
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
                    window.searchPresses,
                    localStorage.getItem('b_type_jodi_hide_time'),
                ]);
            assert.deepEqual(await state(), [true, 1, null]);
            await wait(2500);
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
            assert.equal(await pageCall(page, '/js/screens/draw_list.js', 'selected_draw_count'), 8);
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
            await wait(1200);
            assert.notEqual(await page.evaluate(() => $('.current_date_time').text()), clock);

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
            await wait(600);
            assert.equal(count('getDefautMarket'), loads, 'pressed while green: nothing');
        });

        test('saving the chart order on the settings page keeps JODI where the market rules put it', async () => {
            const jodiShown = () =>
                page.evaluate(() => $('#charts_container_div button[data-chart="jodi"]').css('display') !== 'none');
            async function saveChartOrder() {
                await page.click('.info_button');
                await page.click('.info_nenu_button[data-page="settings"]');
                await waitFor(() => page.evaluate(() => $('#save_chart_order').is(':visible')), {
                    what: 'the settings page',
                });
                await page.click('#save_chart_order');
                await page.click('.info-close');
                assert.equal(
                    await page.evaluate(() => $('#charts_container_div .button-charts').length),
                    19,
                    'the strip rebuilt',
                );
            }
            // The default market is shown (the test before ends on it).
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

        test('the list rules at fixed times (the loop stopped, the clock given)', async () => {
            const outcome = await page.evaluate(async () => {
                const { build_draw_list, follow_clock } = await import('/js/screens/draw_list.js');
                const { game_tick, stop_game_clock } = await import('/js/screens/game_clock.js');
                stop_game_clock();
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
                    countdown: $('.current_time').text(),
                });
                const three = [
                    { game_id: 1, round_start: '09:45:00', round_end: '10:00:00' },
                    { game_id: 2, round_start: '10:00:00', round_end: '10:15:00' },
                    { game_id: 3, round_start: '10:15:00', round_end: '10:30:00' },
                ];
                const result = {};
                build_draw_list(three, at('10:07:30'));
                result.built = snapshot();
                follow_clock(at('10:14:59'));
                result.before = snapshot();
                const next = at('10:15:00');
                next.setMilliseconds(400);
                follow_clock(next);
                result.advanced = snapshot();
                follow_clock(at('10:30:05'));
                result.lastClosed = snapshot();
                game_tick();
                result.tick = snapshot();
                // A gap: the 10:00 draw holds until 10:05.
                build_draw_list(
                    [
                        { game_id: 4, round_start: '09:45:00', round_end: '10:00:00' },
                        { game_id: 5, round_start: '10:05:00', round_end: '10:20:00' },
                    ],
                    at('09:59:00'),
                );
                follow_clock(at('10:03:00'));
                result.gap = snapshot();
                follow_clock(at('10:05:01'));
                result.afterGap = snapshot();
                return result;
            });
            assert.deepEqual(outcome.built, {
                entries: [
                    ['10:00 AM', 'closed', false],
                    ['10:15 AM', 'current', true],
                    ['10:30 AM', 'upcoming', false],
                ],
                countdown: '7:30',
            });
            assert.deepEqual(outcome.before.entries, outcome.built.entries);
            assert.deepEqual(outcome.advanced, {
                entries: [
                    ['10:00 AM', 'closed', false],
                    ['10:15 AM', 'closed', false],
                    ['10:30 AM', 'current', true],
                ],
                countdown: '14:59',
            });
            assert.deepEqual(outcome.lastClosed.entries, [
                ['10:00 AM', 'closed', false],
                ['10:15 AM', 'closed', false],
                ['10:30 AM', 'closed', false],
            ]);
            assert.equal(outcome.tick.countdown, 'NO GAME');
            assert.deepEqual(outcome.gap.entries, [
                ['10:00 AM', 'current', true],
                ['10:20 AM', 'upcoming', false],
            ]);
            assert.deepEqual(outcome.afterGap.entries, [
                ['10:00 AM', 'closed', false],
                ['10:20 AM', 'current', true],
            ]);
            assert.equal(outcome.afterGap.countdown, '14:59');
        });
    },
);

// Long days: many draws have passed, so that a list left at the top shows
// closed draws only. The times reach two and a half hours back.
const tooEarlyForLongDays = (() => {
    const now = new Date();
    const dayStart = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
    const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
    return now.getTime() - dayStart < 160 * MINUTE || midnight - now.getTime() < 45 * MINUTE;
})();

describe(
    'the current draw stays in view, also after a sleep',
    { skip: tooEarlyForLongDays && 'too close to midnight' },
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
            const games = [];
            for (const [start, end] of spans) {
                games.push(
                    (
                        await server.admin('/admin/games', {
                            market_id: market,
                            start_offset_seconds: start,
                            end_offset_seconds: end,
                        })
                    ).data,
                );
            }
            return { games, current: games[pastDraws] };
        }

        before(async () => {
            server = await startServer();
            await server.admin('/admin/counters', { ...COUNTER_LONG, balance: 100 });
            const home = (await server.admin('/admin/markets', { name: 'Long Day', bet_lock_time: 1, is_fixed: true }))
                .data.market_id;
            const other = (await server.admin('/admin/markets', { name: 'Busy Day', bet_lock_time: 1 })).data.market_id;
            days.home = await addDay(home, 14, 600);
            days.other = await addDay(other, 30, 240);
            host = await startHost({ config: { API_BASE_URL: server.url } });
            page = host.page;
            await openGameScreen(host, server, COUNTER_LONG, { sound_on: 'off', ss_lock: 'off' });
            await waitForGameView(page);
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

        test('a sleep through several draws: the list moves to the draw of now, counts down its time, and Bet stakes it', async () => {
            // The page's clock is put half an hour back and the default market
            // loaded; then the clock jumps to the present, as on waking.
            const setPageClock = offsetMs =>
                page.evaluate(offsetMs => {
                    window.RealDate = window.RealDate || Date;
                    const Real = window.RealDate;
                    window.Date =
                        offsetMs === 0
                            ? Real
                            : class extends Real {
                                  constructor(...parts) {
                                      if (parts.length) super(...parts);
                                      else super(Real.now() + offsetMs);
                                  }
                                  static now() {
                                      return Real.now() + offsetMs;
                                  }
                              };
                }, offsetMs);
            await setPageClock(-30 * MINUTE);
            await page.click('#vantoria_bazar');
            const asleepAt = days.home.games[days.home.games.indexOf(days.home.current) - 3];
            await waitFor(async () => (await currentId()) === asleepAt.game_id, {
                what: 'the draw of half an hour ago',
            });
            await wait(1500);
            assert.equal(await currentId(), asleepAt.game_id, 'held while the clock says so');

            await setPageClock(0);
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
                (await pageCall(page, '/js/screens/draw_list.js', 'selected_draws')).map(draw => draw.game_id),
                [days.home.current.game_id],
            );
            // About fourteen minutes are left of the draw of now.
            assert.match(await page.evaluate(() => $('.current_time').text()), /^1[0-4]:[0-5]\d$/);
            await waitForCurrentInView('after the sleep');
        });
    },
);
