'use strict';
// Measures the game screen and prints the figures (medians over the runs):
// from the login click to the game page's DOMContentLoaded and to the
// first tick after the start-up cover, the page
// time of one loop tick with 40 draws listed, and the memory (PSS) of the
// host's process tree with the game screen open.
//   node tests/game/game-bench.js [runs]
const { startHost, waitForPage } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { median, processTree, pssKiB } = require('../lib/measure');

const RUNS = Number(process.argv[2] || 3);
const START_PAGE = 'app://localhost/index.html';
const COUNTER = { username: 'benchcounter', name: 'Bench Counter', password: 'bench-secret' };

async function measureRun(server) {
    const host = await startHost({ config: { API_BASE_URL: server.url } });
    try {
        const page = host.page;
        await waitForPage(page, START_PAGE);
        await page.evaluateOnNewDocument(() => {
            if (location.pathname !== '/game.html') return;
            document.addEventListener('DOMContentLoaded', () => {
                const game = document.getElementById('game_div');
                new MutationObserver((changes, observer) => {
                    if (getComputedStyle(game).display === 'none') return;
                    window.firstTickAt = performance.timeOrigin + performance.now();
                    observer.disconnect();
                }).observe(document.querySelector('.current_date_time'), {
                    childList: true,
                    characterData: true,
                    subtree: true,
                });
            });
        });
        await page.type('#username', COUNTER.username);
        await page.type('#password', COUNTER.password);
        const clickedAt = Date.now();
        await page.click('#login_btn');
        await waitForPage(page, 'app://localhost/game.html');
        const firstTickAt = await waitFor(() => page.evaluate(() => window.firstTickAt), {
            what: 'the first tick',
            timeoutMs: 30000,
        });
        const loadedAt = await page.evaluate(
            () => performance.timeOrigin + performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
        );

        // Ticks as the loop runs them, timed inside the page.
        const tickMs = await page.evaluate(async () => {
            const { game_tick, stop_game_clock } = await import('/js/screens/game_clock.js');
            stop_game_clock();
            return new Promise(resolve => {
                const costs = [];
                const loop = setInterval(() => {
                    const started = performance.now();
                    game_tick();
                    costs.push(performance.now() - started);
                    if (costs.length === 10) {
                        clearInterval(loop);
                        resolve(costs);
                    }
                }, 1000);
            });
        });
        const listed = await page.evaluate(() => $('.game_time_select_element').length);
        const navigatedAt = await page.evaluate(() => performance.timeOrigin);
        console.log(
            `  click to navigation ${Math.round(navigatedAt - clickedAt)} ms, navigation to DCL ${Math.round(loadedAt - navigatedAt)} ms`,
        );
        return {
            loginToLoadedMs: loadedAt - clickedAt,
            loginToTickMs: firstTickAt - clickedAt,
            tickMs: median(tickMs),
            listed,
            pss: pssKiB(processTree(host.child.pid)),
        };
    } finally {
        await host.stop();
    }
}

async function main() {
    const server = await startServer();
    try {
        await server.admin('/admin/counters', { ...COUNTER, balance: 1000 });
        const { data } = await server.admin('/admin/markets', {
            name: 'Bench Bazar',
            bet_lock_time: 5,
            is_fixed: true,
        });
        // Forty draws of 15 minutes around now, the fifth of them current.
        for (let i = 0; i < 40; i++) {
            const start = (i - 4) * 900 - 300;
            await server.admin('/admin/games', {
                market_id: data.market_id,
                start_offset_seconds: start,
                end_offset_seconds: start + 900,
            });
        }
        const runs = [];
        for (let run = 0; run < RUNS; run++) runs.push(await measureRun(server));
        console.log(`draws listed: ${runs[0].listed}`);
        console.log(
            `login click to the game page's DOMContentLoaded: ${Math.round(median(runs.map(r => r.loginToLoadedMs)))} ms (median of ${RUNS})`,
        );
        console.log(
            `login click to first tick after the cover: ${Math.round(median(runs.map(r => r.loginToTickMs)))} ms (median of ${RUNS})`,
        );
        console.log(`one loop tick in the page: ${median(runs.map(r => r.tickMs)).toFixed(3)} ms (median)`);
        console.log(
            `process tree memory (PSS) with the game screen open: ${Math.round(median(runs.map(r => r.pss)) / 1024)} MiB`,
        );
    } finally {
        await server.stop();
    }
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
