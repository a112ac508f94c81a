'use strict';
// Measures bet entry on the real host and prints the figures (medians):
// a click's own work (handler plus the style and layout forced right after
// it), click to the next frame against a bare style change measured in the
// same run, and click to the play total updated.
//   node tests/charts/chart-bench.js [repeats]
/* global timeAction, timeBareStyle -- the page functions this benchmark defines on the page before measuring */
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { openGameScreen, waitForGameView } = require('../game/game_helpers');
const { chooseAmount, openChart, waitForChart, addBets, clearStore, settleStore } = require('./chart_helpers');
const { median } = require('../lib/measure');

const REPEATS = Number(process.argv[2] || 15);
const COUNTER = { username: 'benchcharts', name: 'Bench Charts', password: 'bench-secret' };

// Installed in the page: times one action given as a function that clicks.
function installProbe(page) {
    return page.evaluate(() => {
        const nextFrame = () => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0)));
        const totalChange = () =>
            new Promise(resolve => {
                const observer = new MutationObserver(() => {
                    observer.disconnect();
                    resolve(performance.now());
                });
                observer.observe(document.querySelector('#play_balance'), {
                    childList: true,
                    characterData: true,
                    subtree: true,
                });
            });
        window.timeAction = async act => {
            await nextFrame();
            const totalAt = totalChange();
            const started = performance.now();
            act();
            void document.body.offsetHeight;
            const own = performance.now() - started;
            await nextFrame();
            const frame = performance.now() - started;
            const total = await Promise.race([totalAt, new Promise(resolve => setTimeout(() => resolve(null), 2000))]);
            return { own, frame, total: total === null ? null : total - started };
        };
        window.timeBareStyle = async () => {
            await nextFrame();
            const started = performance.now();
            document.querySelector('#play_balance').classList.toggle('bench_probe');
            void document.body.offsetHeight;
            await nextFrame();
            return performance.now() - started;
        };
    });
}

async function measure(page, label, act, repeats = REPEATS) {
    const runs = [];
    const bare = [];
    for (let i = 0; i < repeats; i++) {
        runs.push(await page.evaluate(act, i));
        bare.push(await page.evaluate(() => timeBareStyle()));
        await settleStore(page);
    }
    const totals = runs.map(run => run.total).filter(value => value !== null);
    console.log(
        `${label}: own work ${median(runs.map(r => r.own)).toFixed(2)} ms; next frame ${median(runs.map(r => r.frame)).toFixed(1)} ms ` +
            `(bare style change ${median(bare).toFixed(1)} ms); total updated ${totals.length ? median(totals).toFixed(1) + ' ms' : 'n/a'}`,
    );
}

async function main() {
    const server = await startServer();
    let host;
    try {
        await server.admin('/admin/counters', { ...COUNTER, balance: 1000 });
        const { data } = await server.admin('/admin/markets', {
            name: 'Bench Bazar',
            bet_lock_time: 5,
            is_fixed: true,
        });
        await server.admin('/admin/games', {
            market_id: data.market_id,
            start_offset_seconds: -600,
            end_offset_seconds: 3600,
        });
        host = await startHost({ config: { API_BASE_URL: server.url } });
        const page = host.page;
        await openGameScreen(host, server, COUNTER, { sound_on: 'off' });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
        await installProbe(page);
        await chooseAmount(page, '10');

        await measure(page, 'full chart cell click', i =>
            timeAction(() => document.querySelectorAll('#chart_container .sp_block [data-number]')[10 + i].click()),
        );
        await openChart(page, 'family_pane');
        await measure(page, 'family click (8 rows)', i =>
            timeAction(() => document.querySelectorAll('#chart_container .family_bids')[i % 10].click()),
        );
        await openChart(page, 'sp_common');
        await measure(page, 'lead click, 36 members (SP common)', i =>
            timeAction(() => document.querySelectorAll('#chart_container [data-lead-cell]')[i % 10].click()),
        );
        await clearStore(page);
        await openChart(page, 'sp_moter');
        await page.evaluate(() => {
            for (const d of '12345678') document.querySelector(`.button-motor[data-digit="${d}"]`).click();
        });
        await settleStore(page);
        // The ninth digit on and off: 84 panes, then 56.
        await measure(page, 'motor rebuild to 84 panes and back', () =>
            timeAction(() => document.querySelector('.button-motor[data-digit="9"]').click()),
        );
        await openChart(page, 'search');
        await measure(
            page,
            'burst of 20 typed entries',
            i =>
                timeAction(() => {
                    const input = $('#searchIpnput');
                    for (let k = 0; k < 20; k++) {
                        input.val(`${(k % 9) + 1}x${i + 1}-SP`);
                        input.trigger($.Event('keydown', { key: 'Enter' }));
                    }
                }),
            5,
        );

        // Opening the full chart with every one of its 240 cells tagged.
        await clearStore(page);
        const { SP_MOTOR_PANES, MP_MOTOR_PANES } = await import('../../src/js/rules/number_tables.js');
        const numbers = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'].concat(SP_MOTOR_PANES, MP_MOTOR_PANES, [
            '111',
            '222',
            '333',
            '444',
            '555',
            '666',
            '777',
            '888',
            '999',
            '000',
        ]);
        await addBets(
            page,
            numbers.map(number => ['full_chart', number, 10]),
        );
        await settleStore(page);
        const opening = [];
        for (let i = 0; i < 7; i++) {
            await openChart(page, 'singlal');
            opening.push(
                await page.evaluate(
                    () =>
                        new Promise(resolve => {
                            const started = performance.now();
                            const observer = new MutationObserver(() => {
                                if (document.querySelectorAll('#chart_container .amount_tag').length < 240) return;
                                observer.disconnect();
                                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started), 0));
                            });
                            observer.observe(document.querySelector('#chart_container'), {
                                childList: true,
                                subtree: true,
                            });
                            $('#charts_container_div button[data-chart="full_chart"]')[0].click();
                        }),
                ),
            );
        }
        console.log(
            `opening the full chart with 240 tagged cells: ${median(opening).toFixed(1)} ms to the tagged frame (median of ${opening.length})`,
        );
    } finally {
        if (host) await host.stop();
        await server.stop();
    }
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
