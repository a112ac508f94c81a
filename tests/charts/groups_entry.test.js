'use strict';
// Lead-number charts, motors and typed entry lines on the real host against
// the reference server.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { importRules } = require('../lib/rule_modules');
const { pageTimer } = require('../lib/page_events');
const { openGameScreen, waitForGameView, recordSounds, waitForNotice, closeNotice } = require('../game/game_helpers');
const {
    chooseAmount,
    selectLocal,
    settleStore,
    openChart,
    waitForChart,
    shownTags,
    rowTuples,
    clearStore,
} = require('./chart_helpers');

const COUNTER = { username: 'counter14', name: 'Counter Fourteen', password: 'fourteen-secret' };
// The pages' rule modules, loaded before the tests.
let tables;
before(async () => {
    tables = await importRules('number_tables', 'chart_rules');
});
const members = (code, lead) => [...tables.LEAD_TABLES[code][lead]];
// A global entry on another chart than search opens its chart this long after.
const GLOBAL_SWITCH_DELAY_MS = 500;

describe('lead charts, motors and entry lines', () => {
    let server;
    let host;
    let page;
    const takeSounds = () => page.evaluate(() => window.soundLog.splice(0));
    const clickLead = (lead, block = null) =>
        page.evaluate(
            (lead, block) => {
                const scope = block
                    ? document.querySelector(`#chart_container .lead_block[data-sub-chart="${block}"]`)
                    : document;
                scope.querySelector(`#chart_container [data-lead-cell="${lead}"], [data-lead-cell="${lead}"]`).click();
            },
            lead,
            block,
        );
    const leadTag = (lead, block = null) =>
        page.evaluate(
            (lead, block) => {
                const scope = block
                    ? document.querySelector(`#chart_container .lead_block[data-sub-chart="${block}"]`)
                    : document.querySelector('#chart_container');
                const tag = scope.querySelector(`[data-lead-cell="${lead}"] .amount_tag`);
                return tag ? tag.textContent : null;
            },
            lead,
            block,
        );
    const typeEntry = async (selector, text, submit = 'Enter') => {
        await page.$eval(selector, input => {
            input.value = '';
            input.focus();
        });
        await page.type(selector, text);
        if (submit) await page.keyboard.press(submit);
        return page.$eval(selector, input => input.value);
    };
    const storage = key => page.evaluate(key => localStorage.getItem(key), key);
    // A motor as the store keeps it: its digits (null when none) and its rows' total.
    const storedMotor = async kind => {
        const digits = await selectLocal(page, `SELECT digits FROM pending_motors WHERE kind = '${kind}';`);
        const total = (await rowTuples(page))
            .filter(row => row[0] === `${kind}_moter`)
            .reduce((sum, row) => sum + row[2], 0);
        return [digits.length ? digits[0].digits : null, total];
    };

    before(async () => {
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 1000 });
        const { data } = await server.admin('/admin/markets', { name: 'Home Bazar', bet_lock_time: 5, is_fixed: true });
        await server.admin('/admin/games', {
            market_id: data.market_id,
            start_offset_seconds: -600,
            end_offset_seconds: 3600,
        });
        host = await startHost({ config: { API_BASE_URL: server.url } });
        page = host.page;
        await openGameScreen(host, server, COUNTER, { sound_on: 'on', ss_lock: 'off' });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
        await recordSounds(page);
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test('a lead click on every kind of lead chart stores its members with lead number and sub chart', async () => {
        const cases = [
            ['sp_pane', 'SP', '1', null],
            ['mp_pane', 'MPT', '0', null],
            ['abc_cut', 'ABC', '5', null],
            ['fl_cut', 'FLC', '9', null],
            ['abr_pane', 'ABR', '2', null],
            ['sp_common', 'SPC', '7', null],
            ['mp_common', 'MPTC', '4', null],
            ['panchvati_pane', 'PVT', '3', null],
            ['fhodi_pane', 'FOD', '6', null],
            ['kheti_pane', 'KHT', '8', null],
            ['cp', 'CP', '00', null],
            ['cp', 'CP', '47', null],
            ['chart_30', '30C', '1', '30'],
            ['chart_30', '40C', '4', '40'],
            ['chart_30', '50C', '1', '50'],
            ['chart_30', '60C', '4', '60'],
            ['chart_30', '70C', '0', '70'],
        ];
        await chooseAmount(page, '5');
        for (const [chart, code, lead, block] of cases) {
            await clearStore(page);
            await openChart(page, chart);
            await clickLead(lead, block);
            const expected = members(code, lead);
            assert.deepEqual(
                await rowTuples(page),
                expected.map(pane => [chart, pane, 5, lead, block || '']),
                `${chart} ${code} ${lead}`,
            );
            assert.equal(await leadTag(lead, block), `[${5 * expected.length}]`, `${chart} lead total`);
            // Opening the chart again shows the same group, and only it.
            await openChart(page, chart);
            const tags = await shownTags(page);
            assert.equal(tags.length, expected.length, `${chart} reopened`);
            assert.equal(await leadTag(lead, block), `[${5 * expected.length}]`, `${chart} lead total reopened`);
        }
    });

    test('raising and deleting a lead; a pane under two leads keeps two rows; member cells ignore clicks', async () => {
        await clearStore(page);
        await openChart(page, 'sp_common');
        await chooseAmount(page, '10');
        await clickLead('1');
        await clickLead('1');
        await clickLead('2');
        assert.equal(await leadTag('1'), '[720]');
        const rows = await rowTuples(page);
        assert.deepEqual(
            rows.filter(row => row[1] === '128').map(row => [row[3], row[2]]),
            [
                ['1', 20],
                ['2', 10],
            ],
        );
        await chooseAmount(page, 'Delete');
        await clickLead('1');
        await clickLead('3');
        assert.equal(await leadTag('1'), null);
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[3]),
            Array(36).fill('2'),
        );
        await takeSounds();
        await page.evaluate(() =>
            document.querySelector('#chart_container .set_of_numbers[data-lead="2"] [data-number="128"]').click(),
        );
        await page.mouse.click(
            ...(await page.$eval('#chart_container .set_of_numbers[data-lead="2"] [data-number="128"]', cell => {
                const box = cell.getBoundingClientRect();
                return [box.x + box.width / 2, box.y + box.height / 2];
            })),
        );
        await settleStore(page);
        assert.deepEqual(await takeSounds(), [], 'a member cell plays no sound');
        assert.equal((await rowTuples(page)).length, 36);
    });

    test('motor: fewer than four digits refused, panes and total, re-priced by the amount only while shown', async () => {
        await clearStore(page);
        await openChart(page, 'sp_moter');
        await chooseAmount(page, '10');
        const digit = d =>
            page.evaluate(d => document.querySelector(`#chart_container .button-motor[data-digit="${d}"]`).click(), d);
        const panel = () =>
            page.evaluate(() => [
                $('.motor_text_sp').text(),
                $('.total_number_in_motor').text(),
                $('.total_bet_amount_motor').text(),
                $('.error_message').text(),
            ]);
        for (const d of ['1', '2', '3']) await digit(d);
        assert.deepEqual(await panel(), ['123', '0', '0', 'Please select at least 4 digit']);
        assert.deepEqual(await rowTuples(page), []);
        await digit('4');
        assert.deepEqual(await panel(), ['1234', '4', '40', '']);
        assert.deepEqual(
            await rowTuples(page),
            ['123', '124', '134', '234'].map(pane => ['sp_moter', pane, 10, '', '']),
        );
        await chooseAmount(page, '20');
        await settleStore(page);
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[2]),
            [20, 20, 20, 20],
        );
        assert.deepEqual(await storedMotor('sp'), ['1234', 80]);
        await chooseAmount(page, 'Delete');
        await settleStore(page);
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[2]),
            [0, 0, 0, 0],
            'Delete prices the motor at 0',
        );
        assert.deepEqual(await storedMotor('sp'), ['1234', 0]);
        await chooseAmount(page, '10');
        // Off its chart the motor keeps its rows and its total.
        await openChart(page, 'singlal');
        await chooseAmount(page, '50');
        await settleStore(page);
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[2]),
            [10, 10, 10, 10],
        );
        assert.deepEqual(await storedMotor('sp'), ['1234', 40]);
        await openChart(page, 'sp_moter');
        await settleStore(page);
        assert.deepEqual(await panel(), ['1234', '4', '40', '']);
        assert.deepEqual(
            await page.evaluate(() =>
                $('.button-motor-active')
                    .toArray()
                    .map(b => b.textContent),
            ),
            ['1', '2', '3', '4'],
        );
    });

    test('motor rebuilds under a burst of fast digit clicks end with exactly the motor shown', async () => {
        for (const [kind, sequence] of [
            ['sp', '1234567890951'],
            ['mp', '9876543210123456'],
            ['sp', '102938'],
        ]) {
            await clearStore(page);
            await openChart(page, `${kind}_moter`);
            await chooseAmount(page, '2.5');
            await page.evaluate(sequence => {
                for (const d of sequence)
                    document.querySelector(`#chart_container .button-motor[data-digit="${d}"]`).click();
            }, sequence);
            const shown = await page.evaluate(() => $('.motor_text_sp').text());
            const panes = tables.motor_panes(kind, shown);
            assert.deepEqual(
                (await rowTuples(page)).map(row => [row[0], row[1], row[2]]),
                panes.map(pane => [`${kind}_moter`, pane, 2.5]),
                `${kind} ${sequence}`,
            );
            assert.deepEqual(
                await storedMotor(kind),
                [shown === '' ? null : shown, panes.length * 2.5],
                `${kind} ${sequence}`,
            );
        }
    });

    test('search chart: tiles merge and flash, rows shared with chart screens, tile deletion, motor entries', async () => {
        await clearStore(page);
        await openChart(page, 'sp_pane');
        await chooseAmount(page, '10');
        await clickLead('1');
        await openChart(page, 'search');
        assert.deepEqual(
            await page.evaluate(() =>
                $('.search_summary .tile_item span')
                    .toArray()
                    .map(s => s.textContent),
            ),
            ['1x10-SP'],
        );
        await takeSounds();
        assert.equal(await typeEntry('#searchIpnput', '1x10-sp'), '');
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[2]),
            Array(12).fill(20),
        );
        assert.equal(await typeEntry('#searchIpnput', '5x10'), '');
        // The merged tile is tinted, then the tint goes; watched from when
        // the earlier merge's tint has gone.
        await waitFor(() => page.evaluate(() => !document.querySelector('.search_summary .bg-yellow-200')), {
            what: 'the earlier tint to go',
        });
        await page.evaluate(() => {
            window.tints = [];
            new MutationObserver(changes =>
                changes.forEach(change =>
                    window.tints.push([
                        change.target.querySelector('span').textContent,
                        change.target.classList.contains('bg-yellow-200'),
                    ]),
                ),
            ).observe(document.querySelector('.search_summary'), {
                attributes: true,
                attributeFilter: ['class'],
                subtree: true,
            });
        });
        assert.equal(await typeEntry('#searchIpnput', '5x10'), '');
        // The tile flashes: tinted, then plain again.
        await waitFor(() => page.evaluate(() => window.tints.length >= 2), { what: 'the flash of the tile' });
        const tiles = () =>
            page.evaluate(() =>
                $('.search_summary .tile_item')
                    .toArray()
                    .map(tile => [tile.querySelector('span').textContent, tile.classList.contains('bg-yellow-200')]),
            );
        assert.deepEqual(await tiles(), [
            ['1x20-SP', false],
            ['5x20', false],
        ]);
        assert.deepEqual(await page.evaluate(() => window.tints), [
            ['5x20', true],
            ['5x20', false],
        ]);
        assert.equal((await takeSounds()).filter(name => name === 'bet_place_sound').length, 3);
        // Refused entries stay for correction, store nothing, and say why.
        await takeSounds();
        for (const text of ['1234x10', '21x10-CP', '12x', '12x-CP', '12x.']) {
            assert.equal(await typeEntry('#searchIpnput', text), text, text);
        }
        assert.deepEqual(await takeSounds(), Array(5).fill('error_sound_effect'));
        assert.ok(
            await page.evaluate(() =>
                [...document.querySelectorAll('.js-snackbar__message')].some(
                    toast => toast.textContent === '1234 needs a code after the amount: 1234x10-SPM, for example.',
                ),
            ),
        );
        assert.equal(await typeEntry('#searchIpnput', '1234x10-SPM'), '');
        assert.equal(await typeEntry('#searchIpnput', '1234x10-SPM'), '');
        assert.deepEqual(await storedMotor('sp'), ['1234', 80]);
        assert.equal(await typeEntry('#searchIpnput', '1256x10-SPM'), '');
        assert.deepEqual(
            (await rowTuples(page)).filter(row => row[0] === 'sp_moter').map(row => [row[1], row[2]]),
            tables.motor_panes('sp', '1256').map(pane => [pane, 10]),
        );
        assert.deepEqual(await storedMotor('sp'), ['1256', 40]);
        // Reopening rebuilds the tiles from the store.
        await openChart(page, 'search');
        assert.deepEqual(
            (await tiles()).map(([text]) => text),
            ['1x20-SP', '5x20', '1256x10-SPM'],
        );
        // Deleting the SP tile removes all twelve rows, entered on both
        // screens; the deleted line does not come back into the box.
        await page.evaluate(() => $('.search_summary .tile_item').first().find('.tile_delete')[0].click());
        assert.equal(await page.$eval('#searchIpnput', input => input.value), '');
        assert.deepEqual(
            (await rowTuples(page)).map(row => row[0]),
            ['singlal', 'sp_moter', 'sp_moter', 'sp_moter', 'sp_moter'],
        );
        await page.evaluate(() => $('.search_summary .tile_item').last().find('.tile_delete')[0].click());
        assert.deepEqual(await rowTuples(page), [['singlal', '5', 20, '', '']]);
        assert.deepEqual(await storedMotor('sp'), [null, 0]);
    });

    test('global entry: rows written, then the chart that received them is shown', async () => {
        await clearStore(page);
        await openChart(page, 'singlal');
        await takeSounds();
        assert.equal(await typeEntry('#searchInputGlobal', '1x10-40C'), '');
        await waitForChart(page, 'chart_30');
        assert.equal(await leadTag('1', '40'), '[40]');
        assert.deepEqual(
            await rowTuples(page),
            members('40C', '1').map(pane => ['chart_30', pane, 10, '1', '40']),
        );
        assert.deepEqual(await takeSounds(), ['change_chart_sound'], 'no sound of its own, the chart switch sounds');
        // The jodi button is hidden for the default market: a jodi entry is
        // refused there and stays in the box.
        assert.equal(await typeEntry('#searchInputGlobal', '07x5', null), '07x5');
        await page.click('#searchButtonGlobal');
        await waitForNotice(page, 'Jodi bets are closed for this market now.');
        await closeNotice(page);
        assert.equal(await page.$eval('#searchInputGlobal', input => input.value), '07x5');
        assert.deepEqual(
            (await rowTuples(page)).filter(row => row[0] === 'jodi'),
            [],
        );
        // On the search chart the entry becomes a tile there.
        await openChart(page, 'search');
        assert.equal(await typeEntry('#searchInputGlobal', '5x5'), '');
        assert.equal(await typeEntry('#searchInputGlobal', '5x5'), '');
        // Past the moment another chart would have opened.
        await pageTimer(page, GLOBAL_SWITCH_DELAY_MS);
        assert.equal(
            await page.evaluate(() => $('#charts_container_div .button-charts-active').attr('data-chart')),
            'search',
        );
        assert.deepEqual(
            await page.evaluate(() =>
                $('.search_summary .tile_item span')
                    .toArray()
                    .map(s => s.textContent),
            ),
            ['1x10-40C', '5x10'],
        );
    });

    test('a motor an earlier version kept in local storage moves into the store at start and is shown and staked as before', async () => {
        await clearStore(page);
        // As the earlier version left it: the digits and total in local
        // storage, the rows in the store.
        await page.evaluate(() =>
            __HOST__.sql
                .load('sqlite:mydatabase.db')
                .then(db =>
                    db.batch(
                        ['123', '124', '134', '234'].map(pane => [
                            'INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES ($1, $2, $3, $4, $5);',
                            ['sp_moter', pane, 10, '', ''],
                        ]),
                    ),
                ),
        );
        await openGameScreen(host, server, COUNTER, {
            motor_sp: '1234',
            motor_value_sp: '40',
            motor_mp: '',
            motor_value_mp: '0',
        });
        await waitForGameView(page);
        await openChart(page, 'sp_moter');
        assert.deepEqual(
            await page.evaluate(() => [
                $('.motor_text_sp').text(),
                $('.total_number_in_motor').text(),
                $('.total_bet_amount_motor').text(),
            ]),
            ['1234', '4', '40'],
        );
        assert.deepEqual(await storedMotor('sp'), ['1234', 40]);
        assert.deepEqual(await Promise.all(['motor_sp', 'motor_value_sp', 'motor_mp', 'motor_value_mp'].map(storage)), [
            null,
            null,
            null,
            null,
        ]);
        await openChart(page, 'search');
        assert.deepEqual(
            await page.evaluate(() =>
                $('.search_summary .tile_item span')
                    .toArray()
                    .map(tile => tile.textContent),
            ),
            ['1234x10-SPM'],
        );
        // Started again, nothing moves twice.
        await openGameScreen(host, server, COUNTER, {});
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
        assert.deepEqual(await storedMotor('sp'), ['1234', 40]);
        await clearStore(page);
        assert.deepEqual(await storedMotor('sp'), [null, 0]);
    });
});
