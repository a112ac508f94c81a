'use strict';
// Bet entry on the real host against the reference server: the pending
// store, the chart strip and layouts, the full, single, jodi and family
// charts, the play total with the draw selection, Clear and a restart; the
// chart screen at the two screen sizes counters use.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startHost, makeUserHome } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { openGameScreen, waitForGameView, recordSounds, waitForDialogGone } = require('../game/game_helpers');
const { pageCall } = require('../lib/page_modules');
const {
    chooseAmount,
    selectLocal,
    addBets,
    openChart,
    waitForChart,
    clickCell,
    shownTags,
    rowTuples,
    clearStore,
    waitForPlayTotal,
} = require('./chart_helpers');

const COUNTER = { username: 'counter12', name: 'Counter Twelve', password: 'twelve-secret' };

describe('bet entry', () => {
    let server;
    let host;
    let page;
    const user = makeUserHome();
    const takeSounds = () => page.evaluate(() => window.soundLog.splice(0));

    async function startTerminal(storage = {}) {
        host = await startHost({ user, config: { API_BASE_URL: server.url } });
        page = host.page;
        await openGameScreen(host, server, COUNTER, { sound_on: 'on', ss_lock: 'off', ...storage });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
        await recordSounds(page);
    }

    before(async () => {
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 1000 });
        const { data } = await server.admin('/admin/markets', { name: 'Home Bazar', bet_lock_time: 5, is_fixed: true });
        // The current draw and two upcoming ones.
        await server.admin('/admin/games', {
            market_id: data.market_id,
            start_offset_seconds: -600,
            end_offset_seconds: 3600,
        });
        await server.admin('/admin/games', {
            market_id: data.market_id,
            start_offset_seconds: 3600,
            end_offset_seconds: 4200,
        });
        await server.admin('/admin/games', {
            market_id: data.market_id,
            start_offset_seconds: 4200,
            end_offset_seconds: 4800,
        });
        await startTerminal();
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test('pending bets: set, add, remove, whole charts and motors, in order in memory and in the store; stakes and the play total', async () => {
        await clearStore(page);
        const outcome = await page.evaluate(async () => {
            const bets = await import('/js/pending_bets.js');
            const row = (chart_name, b_number, lead_no = '', sub_chart = '') => ({
                chart_name,
                b_number,
                lead_no,
                sub_chart,
            });
            bets.change_pending('t', [
                { add: { ...row('singlal', '5'), amount: 1000 } },
                { add: { ...row('singlal', '5'), amount: 2000 } },
            ]);
            bets.change_pending(
                't',
                ['1', '2', '8'].map(lead => ({ set: { ...row('sp_common', '128', lead), amount: 1000 } })),
            );
            // A set keeps a row's place and touches only its own lead.
            bets.change_pending('t', [
                { set: { ...row('sp_common', '128', '1'), amount: 4000 } },
                { set: { ...row('sp_common', '128', '8'), amount: 4000 } },
                { set: { ...row('sp_common', '128', '2'), amount: 1500 } },
            ]);
            bets.change_pending('t', [
                { set: { ...row('chart_30', '146', '1', '30'), amount: 500 } },
                { set: { ...row('chart_30', '146', '1', '50'), amount: 500 } },
            ]);
            bets.change_pending('t', [{ remove: row('chart_30', '146', '1', '50') }, { remove: row('singlal', '9') }]);
            bets.change_pending('t', [
                { set: { ...row('singlal', '1'), amount: 1000 } },
                { set: { ...row('full_chart', '1'), amount: 500 } },
                { set: { ...row('jodi', '01'), amount: 250 } },
            ]);
            bets.change_pending('t', [
                { motor: 'sp', digits: '1234' },
                { set: { ...row('sp_moter', '123'), amount: 100 } },
            ]);
            const withMotor = { motors: bets.pending_motors(), total: bets.pending_total() };
            await bets.change_pending('t', [{ clear_chart: 'sp_moter' }, { motor: 'sp', digits: '' }]);
            return {
                withMotor,
                stakes: bets.stakes_by_number(),
                total: bets.pending_total(),
                motors: bets.pending_motors(),
            };
        });
        const expected = [
            ['singlal', '5', 30, '', ''],
            ['sp_common', '128', 40, '1', ''],
            ['sp_common', '128', 15, '2', ''],
            ['sp_common', '128', 40, '8', ''],
            ['chart_30', '146', 5, '1', '30'],
            ['singlal', '1', 10, '', ''],
            ['full_chart', '1', 5, '', ''],
            ['jodi', '01', 2.5, '', ''],
        ];
        assert.deepEqual(await rowTuples(page), expected);
        assert.deepEqual(await selectLocal(page, 'SELECT kind, digits FROM pending_motors;'), []);
        assert.deepEqual(outcome, {
            withMotor: { motors: { sp: '1234', mp: '' }, total: 14850 },
            stakes: { 5: 30, 128: 95, 146: 5, 1: 15, '01': 2.5 },
            total: 14750,
            motors: { sp: '', mp: '' },
        });
        // 147.5 pending with the current draw alone selected.
        await waitForPlayTotal(page, '147.5');
        await clearStore(page);
    });

    test('strip from the catalogue: nineteen buttons, PANE active, the order stored, JODI hidden', async () => {
        const strip = await page.evaluate(() => ({
            labels: $('#charts_container_div .button-charts')
                .toArray()
                .map(b => [b.querySelector('.fc').textContent, b.querySelector('.lc').textContent]),
            active: $('#charts_container_div .button-charts-active').attr('data-chart'),
            jodiHidden: $('#charts_container_div button[data-chart="jodi"]').css('display') === 'none',
            stored: JSON.parse(localStorage.getItem('chart_order')).map(entry => entry.file),
        }));
        assert.equal(strip.labels.length, 19);
        assert.deepEqual(strip.labels.slice(0, 4), [
            ['SEARCH', ''],
            ['SINGLE', ''],
            ['PANE', ''],
            ['SP', 'SP'],
        ]);
        assert.deepEqual(strip.labels.slice(-2), [
            ['FHODI', 'FOD'],
            ['KHETI', 'KHT'],
        ]);
        assert.equal(strip.active, 'full_chart');
        assert.equal(strip.jodiHidden, true);
        assert.equal(strip.stored.length, 19);
        assert.equal(strip.stored[16], 'panchvati_pane');
    });

    test('layouts: the full chart collapses the screen, the arrows open and close the menu, other charts restore it', async () => {
        const layout = () =>
            page.evaluate(() => {
                const shown = selector =>
                    $(selector)
                        .toArray()
                        .some(element => getComputedStyle(element).display !== 'none');
                return {
                    results: shown('.results_and_time_div'),
                    draws: shown('.bazar_time_select_list'),
                    strip: shown('.chart_strip_frame'),
                    open: shown('.arro_open'),
                    close: shown('.arro_close'),
                    container: Math.round(
                        (document.querySelector('#chart_container').getBoundingClientRect().height / innerHeight) * 100,
                    ),
                };
            });
        assert.deepEqual(await layout(), {
            results: false,
            draws: false,
            strip: false,
            open: true,
            close: false,
            container: 81,
        });
        await page.click('.arro_open');
        const menu = await layout();
        assert.deepEqual(
            { ...menu, container: undefined },
            { results: true, draws: true, strip: true, open: true, close: true, container: undefined },
        );
        assert.ok(menu.container < 81, 'the chart container returns to its own size');
        await page.click('.arro_close');
        assert.equal((await layout()).strip, false);
        await page.click('.arro_open');
        await page.click('#charts_container_div button[data-chart="singlal"]');
        await waitForChart(page, 'singlal');
        assert.deepEqual(
            { ...(await layout()), container: undefined },
            { results: true, draws: true, strip: true, open: false, close: false, container: undefined },
        );
        // The SP chart's twelve rows under their leads fit the container
        // whole at 1366x768: no row needs a scroll.
        await openChart(page, 'sp_pane');
        assert.deepEqual(
            await page.evaluate(() => {
                const container = document.querySelector('#chart_container');
                const cells = [...container.querySelectorAll('.sigle_number')];
                const bottom = Math.max(...cells.map(cell => cell.getBoundingClientRect().bottom));
                return [innerWidth, innerHeight, bottom <= container.getBoundingClientRect().bottom];
            }),
            [1366, 768, true],
        );
        await openChart(page, 'full_chart');
        assert.equal((await layout()).strip, false);
    });

    test('full chart: opening tags both cells of a digit and exactly the pending panes', async () => {
        await clearStore(page);
        await addBets(page, [
            ['full_chart', '5', 10],
            ['full_chart', '128', 100],
            ['full_chart', '100', 5],
            ['full_chart', '000', 2.5],
            ['full_chart', '0', 1],
            ['singlal', '7', 10],
        ]);
        await openChart(page, 'full_chart');
        assert.deepEqual((await shownTags(page)).sort(), [
            ['0', '[1]'],
            ['0', '[1]'],
            ['000', '[2.5]'],
            ['100', '[5]'],
            ['128', '[100]'],
            ['5', '[10]'],
            ['5', '[10]'],
        ]);
        const blue = await page.evaluate(() => $('#chart_container .button-bid-active').length);
        assert.equal(blue, 7);
        await clearStore(page);
        await openChart(page, 'full_chart');
        assert.deepEqual(await shownTags(page), []);
    });

    test("full chart clicks: quick clicks add up, a digit's two cells stay in step, delete mode, no amount", async () => {
        await takeSounds();
        await chooseAmount(page, '10');
        await page.evaluate(() => {
            for (let i = 0; i < 3; i++) document.querySelector('#chart_container [data-number="128"]').click();
        });
        await chooseAmount(page, '2.5');
        await clickCell(page, '5', 0);
        await clickCell(page, '5', 1);
        assert.deepEqual(await shownTags(page), [
            ['5', '[5]'],
            ['128', '[30]'],
            ['5', '[5]'],
        ]);
        assert.deepEqual(await rowTuples(page), [
            ['full_chart', '128', 30, '', ''],
            ['full_chart', '5', 5, '', ''],
        ]);
        await chooseAmount(page, 'Delete');
        await clickCell(page, '128');
        await clickCell(page, '129');
        assert.deepEqual(await shownTags(page), [
            ['5', '[5]'],
            ['5', '[5]'],
        ]);
        await clickCell(page, '5', 1);
        assert.deepEqual(await shownTags(page), []);
        // No amount chosen: the custom amount set to nothing.
        await page.click('.custom_bet_button');
        await page.evaluate(() => $('#custom_amount').val(''));
        await page.click('#set_custom_amount');
        await clickCell(page, '128');
        assert.deepEqual(await shownTags(page), []);
        assert.deepEqual(await rowTuples(page), []);
        const sounds = await takeSounds();
        assert.equal(sounds.filter(name => name === 'bet_place_sound').length, 9, 'every click plays the bet sound');
    });

    test('full chart entry box: every form, refusals stay, delete mode deletes only without x', async () => {
        await clearStore(page);
        await openChart(page, 'full_chart');
        await chooseAmount(page, '10');
        const typeOnly = async text => {
            await page.$eval('#full_chart_search_input', input => {
                input.value = '';
                input.focus();
            });
            await page.type('#full_chart_search_input', text);
            return page.$eval('#full_chart_search_input', input => input.value);
        };
        const enter = async text => {
            await typeOnly(text);
            await page.keyboard.press('Enter');
            return page.$eval('#full_chart_search_input', input => input.value);
        };
        assert.equal(await enter('128x50'), '');
        assert.equal(await enter('128'), '');
        assert.equal(await enter('5'), '');
        assert.equal(await enter('000x10'), '');
        assert.equal(await enter('0x10'), '');
        assert.equal(await enter('12'), '12', 'two digits are refused and stay');
        assert.equal(await typeOnly('12x'), '12', 'an x after two digits is removed while typing');
        assert.equal(await typeOnly('132x'), '132', 'and after digits out of order');
        assert.equal(await enter('128x'), '128x');
        assert.equal(await enter('128x5.'), '128x5.');
        // A dropped key is said, and the rest of the line is not staked unseen.
        await takeSounds();
        const stakeOf128 = async () => ((await rowTuples(page)).find(row => row[1] === '128') || [])[2];
        const before = await stakeOf128();
        assert.equal(await enter('1234'), '123', 'the fourth digit is dropped and Enter refused');
        assert.equal(
            await page.$eval('#full_chart_search_input', input => input.classList.contains('entry_key_refused')),
            true,
        );
        // The dropped key is heard once the keys stop (a scanner's keys come
        // faster), and the refused Enter at once.
        await waitFor(() => page.evaluate(() => window.soundLog.length === 2), { what: 'both refusals heard' });
        assert.deepEqual(await takeSounds(), ['error_sound_effect', 'error_sound_effect']);
        assert.equal(await stakeOf128(), before);
        await page.keyboard.press('Backspace');
        await page.keyboard.type('8');
        await page.keyboard.press('Enter');
        assert.equal(
            await page.$eval('#full_chart_search_input', input => input.value),
            '',
            'corrected, it is entered',
        );
        await waitFor(async () => (await stakeOf128()) === (before || 0) + 10, { what: 'the corrected entry stored' });
        await takeSounds();
        // A line that names no cell stays, heard and told, and stores nothing.
        const rowsBefore = await rowTuples(page);
        for (const [text, reason] of [
            ['321', '321 is not in chart order: write its digits as the chart shows them.'],
            ['128x0', 'Give an amount above 0 after the x: 128x10.'],
        ]) {
            assert.equal(await enter(text), text, text);
            assert.deepEqual(await takeSounds(), ['error_sound_effect'], text);
            await waitFor(
                () =>
                    page.evaluate(
                        reason =>
                            [...document.querySelectorAll('.js-snackbar__message')].some(t => t.textContent === reason),
                        reason,
                    ),
                { what: `the reason: ${reason}` },
            );
        }
        assert.deepEqual(await rowTuples(page), rowsBefore);
        await page.$eval('#full_chart_search_input', input => {
            input.value = '';
        });
        await chooseAmount(page, 'Delete');
        assert.equal(await enter('128x50'), '');
        await page.click('#full_chart_search_add');
        // 128: 50 and 10 entered, 10 corrected, 50 more with the x in delete mode.
        assert.deepEqual(await rowTuples(page), [
            ['full_chart', '128', 120, '', ''],
            ['full_chart', '5', 10, '', ''],
            ['full_chart', '000', 10, '', ''],
            ['full_chart', '0', 10, '', ''],
        ]);
        assert.equal(await enter('128'), '');
        assert.deepEqual(
            (await shownTags(page)).filter(([number]) => number === '128'),
            [],
        );
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[1]),
            ['5', '000', '0'],
        );
        assert.deepEqual(
            (await shownTags(page)).filter(([number]) => number === '5'),
            [
                ['5', '[10]'],
                ['5', '[10]'],
            ],
        );
    });

    test('single and jodi: opening tags exactly the pending numbers, a click on 07 keeps its zero', async () => {
        await clearStore(page);
        await addBets(page, [
            ['singlal', '9', 10],
            ['singlal', '0', 5],
            ['jodi', '02', 10],
            ['jodi', '01', 5],
            ['jodi', '00', 2.5],
        ]);
        await openChart(page, 'singlal');
        assert.deepEqual(await shownTags(page), [
            ['9', '[10]'],
            ['0', '[5]'],
        ]);
        assert.equal(await page.evaluate(() => document.querySelectorAll('#chart_container .sigle_number').length), 10);
        await openChart(page, 'jodi');
        assert.deepEqual(await shownTags(page), [
            ['01', '[5]'],
            ['02', '[10]'],
            ['00', '[2.5]'],
        ]);
        await chooseAmount(page, '10');
        await clickCell(page, '07');
        await clickCell(page, '07');
        assert.deepEqual(
            (await shownTags(page)).find(([number]) => number === '07'),
            ['07', '[20]'],
        );
        assert.deepEqual((await rowTuples(page)).pop(), ['jodi', '07', 20, '', '']);
        assert.equal(
            await page.evaluate(() =>
                document.querySelector('#chart_container [data-number="07"]').classList.contains('b-07'),
            ),
            true,
        );
    });

    test('family chart: a box stakes exactly its family, raises it, deletes it, and survives a chart switch', async () => {
        await clearStore(page);
        await openChart(page, 'family_pane');
        const boxes = await page.evaluate(() =>
            $('#chart_container .family_bids')
                .toArray()
                .map(box =>
                    $(box)
                        .find('[data-number]')
                        .toArray()
                        .map(cell => cell.getAttribute('data-number'))
                        .join(' '),
                ),
        );
        assert.equal(boxes.length, 35);
        assert.ok(boxes[0].startsWith('128 367'), 'the head stands first, beside its full mirror');
        assert.deepEqual(boxes[34].split(' ').sort(), ['000', '500', '550', '555']);
        assert.deepEqual(
            boxes.join(' ').split(' ').sort(),
            [...new Set(boxes.join(' ').split(' '))].sort(),
            'each pane once',
        );
        assert.equal(boxes.join(' ').split(' ').length, 220);
        await chooseAmount(page, '10');
        // A click between the cells of the box of 590 (which holds 455).
        await page.evaluate(() => $('#chart_container .family_bids[data-head="590"]')[0].click());
        assert.deepEqual((await rowTuples(page)).map(row => [row[1], row[2]]).sort(), [
            ['400', 10],
            ['450', 10],
            ['455', 10],
            ['559', 10],
            ['590', 10],
            ['900', 10],
        ]);
        await page.evaluate(() => $('#chart_container .family_bids[data-head="120"] [data-number="125"]')[0].click());
        await page.evaluate(() => $('#chart_container .family_bids[data-head="120"]')[0].click());
        const family120 = '120 125 157 170 256 260 567 670'.split(' ');
        const rows = await rowTuples(page);
        assert.deepEqual(
            rows.filter(row => family120.includes(row[1])).map(row => row[2]),
            Array(8).fill(20),
        );
        assert.equal(rows.length, 14, 'no pane is stored twice');
        await openChart(page, 'singlal');
        await openChart(page, 'family_pane');
        const tags = await shownTags(page);
        assert.equal(tags.length, 14);
        assert.ok(tags.filter(([number]) => family120.includes(number)).every(([, text]) => text === '[20]'));
        await chooseAmount(page, 'Delete');
        await page.evaluate(() => $('#chart_container .family_bids[data-head="590"]')[0].click());
        await page.evaluate(() => $('#chart_container .family_bids[data-head="500"]')[0].click());
        assert.equal((await rowTuples(page)).length, 8);
        assert.equal((await shownTags(page)).length, 8);
    });

    test('play total follows the rows and the selected draws', async () => {
        // The box itself, as a press on it (the list may still be scrolling to the current draw).
        const toggleDraw = nth =>
            page.evaluate(nth => $(`.game_time_select_element:nth-child(${nth}) input.draw_box`)[0].click(), nth);
        await clearStore(page);
        await openChart(page, 'singlal');
        await chooseAmount(page, '2.5');
        await clickCell(page, '3');
        await chooseAmount(page, '10');
        await clickCell(page, '4');
        await waitForPlayTotal(page, '12.5');
        await toggleDraw(3);
        await toggleDraw(4);
        await waitForPlayTotal(page, '37.5');
        await toggleDraw(2);
        await toggleDraw(3);
        await toggleDraw(4);
        await waitForPlayTotal(page, '0');
        await toggleDraw(2);
        await waitForPlayTotal(page, '12.5');
    });

    test('a restart keeps the pending rows; the total shows them once the draws have loaded', async () => {
        await host.stop();
        await startTerminal();
        await waitForPlayTotal(page, '12.5');
        assert.deepEqual(await rowTuples(page), [
            ['singlal', '3', 2.5, '', ''],
            ['singlal', '4', 10, '', ''],
        ]);
    });

    test('Clear empties the store, restarts the ids and redraws the chart empty', async () => {
        await openChart(page, 'singlal');
        assert.equal((await shownTags(page)).length, 2);
        await takeSounds();
        await page.click('#clear_all_btn');
        await page.waitForSelector('.swal2-confirm');
        await page.click('.swal2-confirm');
        // The confirmation fades out over the page; the clicks below must not land on it.
        await waitForDialogGone(page);
        await waitForPlayTotal(page, '0');
        await waitFor(async () => (await shownTags(page)).length === 0, { what: 'the chart redrawn empty' });
        assert.deepEqual(await rowTuples(page), []);
        await chooseAmount(page, '10');
        await clickCell(page, '1');
        assert.deepEqual(await selectLocal(page, 'SELECT id FROM charts;'), [{ id: 1 }]);
        const sounds = await takeSounds();
        assert.ok(sounds.includes('change_chart_sound') && sounds.includes('clear_claim_sound'), sounds.join());
    });

    test('a stored strip order is laid over the catalogue; a chart without a page leaves the container empty', async () => {
        await page.evaluate(() => {
            localStorage.setItem(
                'chart_order',
                JSON.stringify([
                    { id: 16, file: 'jodi', label: 'JODI', code: '' },
                    { id: 3, file: 'full_chart', label: 'AN OLD LABEL', code: 'X' },
                    { id: 99, file: 'no_such_chart', label: 'NOWHERE', code: 'NO' },
                ]),
            );
        });
        await pageCall(page, '/js/screens/chart_strip.js', 'build_chart_strip');
        const strip = () =>
            page.evaluate(() =>
                $('#charts_container_div .button-charts')
                    .toArray()
                    .map(b => [b.getAttribute('data-chart'), b.querySelector('.fc').textContent]),
            );
        const firstOrder = (await pageCall(page, '/js/rules/chart_catalogue.js', 'default_chart_order')).map(entry => [
            entry.file,
            entry.label,
        ]);
        const byChart = new Map(firstOrder);
        // The stored order first (with the catalogue's labels), then every
        // chart it does not name, in the first order; an unknown chart drops out.
        assert.deepEqual(await strip(), [
            ['jodi', byChart.get('jodi')],
            ['full_chart', byChart.get('full_chart')],
            ...firstOrder.filter(([chart]) => chart !== 'jodi' && chart !== 'full_chart'),
        ]);
        await pageCall(page, '/js/screens/chart_view.js', 'show_chart', 'no_such_chart', false);
        await waitFor(() => page.evaluate(() => $('#chart_container').children().length === 0), {
            what: 'an empty container',
        });
        assert.equal(await page.evaluate(() => document.querySelector('#chart_container input[type=password]')), null);
        await page.evaluate(() => localStorage.setItem('chart_order', 'not a list'));
        await pageCall(page, '/js/screens/chart_strip.js', 'build_chart_strip');
        assert.equal(await page.evaluate(() => $('#charts_container_div').children().length), 0);
        await page.evaluate(() => localStorage.removeItem('chart_order'));
        await pageCall(page, '/js/screens/chart_strip.js', 'build_chart_strip');
        assert.deepEqual(await strip(), firstOrder);
    });
});

// Whether a press on the middle of each element (scrolled into view as a
// click would) reaches it; answers the elements that are not reached.
function unreached(page, selector) {
    return page.evaluate(
        selector =>
            Array.from(document.querySelectorAll(selector))
                .filter(element => {
                    element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
                    const box = element.getBoundingClientRect();
                    const x = box.left + box.width / 2;
                    const y = box.top + box.height / 2;
                    const inWindow = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
                    return !(box.width > 0 && inWindow && element.contains(document.elementFromPoint(x, y)));
                })
                .map(
                    element => element.getAttribute('data-number') || element.getAttribute('data-chart') || element.id,
                ),
        selector,
    );
}

// The rectangles of the shown elements of a selector that intersect the
// element of another.
function overlapping(page, selector, over) {
    return page.evaluate(
        (selector, over) => {
            const top = document.querySelector(over).getBoundingClientRect();
            return Array.from(document.querySelectorAll(selector))
                .map(element => element.getBoundingClientRect())
                .filter(
                    box =>
                        box.width > 0 &&
                        box.left < top.right &&
                        top.left < box.right &&
                        box.top < top.bottom &&
                        top.top < box.bottom,
                )
                .map(box => [box.left, box.top, box.right, box.bottom].map(Math.round));
        },
        selector,
        over,
    );
}

describe('the chart screen at both screen sizes', () => {
    const COUNTER_SIZES = { username: 'counter13', name: 'Counter Thirteen', password: 'thirteen-secret' };
    for (const screen of [
        { width: 1366, height: 768 },
        { width: 1920, height: 1080 },
    ]) {
        describe(`${screen.width}×${screen.height}`, () => {
            let server;
            let host;
            let page;
            before(async () => {
                server = await startServer();
                await server.admin('/admin/counters', { ...COUNTER_SIZES, balance: 1000 });
                const { data } = await server.admin('/admin/markets', {
                    name: 'Home Bazar',
                    bet_lock_time: 5,
                    is_fixed: true,
                });
                // Enough draws to fill the list down to the tabs.
                for (let index = -8; index < 12; index++) {
                    await server.admin('/admin/games', {
                        market_id: data.market_id,
                        start_offset_seconds: index * 300 - 60,
                        end_offset_seconds: index * 300 + 240,
                    });
                }
                host = await startHost({ config: { API_BASE_URL: server.url }, screen });
                page = host.page;
                await openGameScreen(host, server, COUNTER_SIZES, { sound_on: 'off', ss_lock: 'off' });
                await waitForGameView(page);
                await waitForChart(page, 'full_chart');
            });
            after(async () => {
                if (host) await host.stop();
                if (server) await server.stop();
            });

            test('PANE: every cell, the entry box and Add are reached with the menu folded and open; clicks land', async () => {
                const parts = '#chart_container [data-number], #full_chart_search_input, #full_chart_search_add';
                assert.deepEqual(await unreached(page, parts), [], 'menu folded');
                await page.click('.arro_open');
                assert.deepEqual(await unreached(page, parts), [], 'menu open');
                assert.deepEqual(await overlapping(page, '#chart_container [data-number]', '.arro_close'), []);

                await chooseAmount(page, '10');
                // The first cell, and the last of each block (bottom row, right column).
                const left = await page.$$('#chart_container .sp_block [data-number]');
                const right = await page.$$('#chart_container .mp_block [data-number]');
                for (const cell of [left[0], left.at(-1), right.at(-1)]) {
                    await cell.click();
                    assert.equal(await cell.$eval('.amount_tag', tag => tag.textContent), '[10]');
                }
                await page.type('#full_chart_search_input', '128x5');
                await page.click('#full_chart_search_add');
                await waitFor(
                    () => page.evaluate(() => $('#chart_container [data-number="128"] .amount_tag').text() === '[5]'),
                    { what: 'the entry added' },
                );
                await clearStore(page);
            });

            test('the close tab lies under the draw list and the open tab beside the folded full chart', async () => {
                // The menu is open (the test before). Draws show only inside the list's box.
                assert.deepEqual(await overlapping(page, '.bazar_time_select_list', '.arro_close'), []);
                assert.deepEqual(await unreached(page, '.arro_close'), []);
                await page.click('.arro_close');
                assert.deepEqual(
                    await overlapping(page, '#chart_container [data-number], .full_entry_box', '.arro_open'),
                    [],
                );
                assert.deepEqual(await unreached(page, '.arro_open'), []);
                await page.click('.arro_open');
            });

            test('strip: a cue shows each end with buttons beyond it, covers none, and pages to every button', async () => {
                const read = () =>
                    page.evaluate(() => {
                        const strip = document.querySelector('#charts_container_div').getBoundingClientRect();
                        const shown = Array.from(
                            document.querySelectorAll('#charts_container_div .button-charts'),
                        ).filter(button => {
                            const box = button.getBoundingClientRect();
                            return (
                                box.height > 0 &&
                                box.top >= strip.top &&
                                box.bottom <= strip.bottom &&
                                button.contains(
                                    document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2),
                                )
                            );
                        });
                        // A cue is lit when it shows and can be pressed.
                        const lit = selector => {
                            const cue = document.querySelector(selector);
                            return cue.getBoundingClientRect().height > 0 && !cue.disabled;
                        };
                        return {
                            up: lit('.strip_cue_up'),
                            down: lit('.strip_cue_down'),
                            top: document.querySelector('#charts_container_div').scrollTop,
                            strip: [strip.top, strip.bottom],
                            shown: shown.map(button => button.getAttribute('data-chart')),
                        };
                    });
                const all = await page.evaluate(() =>
                    $('#charts_container_div .button-charts:visible')
                        .toArray()
                        .map(b => b.getAttribute('data-chart')),
                );
                assert.equal(all.length, 18, 'JODI hidden on the default market');
                // Presses a cue and waits until the strip has come to rest.
                async function press(cue) {
                    const before = (await read()).top;
                    await page.click(cue);
                    let last = before;
                    await waitFor(
                        async () => {
                            const now = (await read()).top;
                            const resting = now !== before && now === last;
                            last = now;
                            return resting;
                        },
                        { what: 'the strip to scroll', intervalMs: 150 },
                    );
                    return read();
                }

                let state = await read();
                const startBox = state.strip;
                assert.deepEqual([state.up, state.down], [false, true], 'at the top, more below');
                assert.ok(!state.shown.includes(all[all.length - 1]), 'the last button lies below at first');
                assert.deepEqual(await unreached(page, '.strip_cue_down'), []);
                // Buttons show only inside the strip's box; the cue lies outside it.
                assert.deepEqual(
                    await overlapping(page, '#charts_container_div', '.strip_cue_down'),
                    [],
                    'the cue covers no button',
                );
                const seen = new Set(state.shown);
                for (let presses = 0; state.down; presses++) {
                    assert.ok(presses < all.length, 'the lower cue goes at the end');
                    state = await press('.strip_cue_down');
                    state.shown.forEach(chart => seen.add(chart));
                }
                assert.deepEqual([state.up, state.down], [true, false], 'at the end, more above');
                assert.deepEqual(
                    all.filter(chart => !seen.has(chart)),
                    [],
                    'every button reached',
                );
                assert.deepEqual(state.strip, startBox, 'the strip keeps its place as the cues change');
                for (let presses = 0; state.up; presses++) {
                    assert.ok(presses < all.length, 'the upper cue goes at the top');
                    state = await press('.strip_cue_up');
                }
                assert.deepEqual([state.down, state.shown[0]], [true, all[0]]);
            });
        });
    }
});
