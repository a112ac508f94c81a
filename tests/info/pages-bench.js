'use strict';
// Measures the account pages against the reference server's demo world and
// prints the figures (medians): a side-menu click to the page's table
// filled, for My Records and Mobile Users (in the demo world of DEMO_ARGS),
// and to the Bazar Panel Chart shown in its frame (in a demo world of a year
// of results, or CHART_HISTORY_DAYS). VANTORIA_OPERATOR names another server
// binary to measure.
//   [DEMO_ARGS="--demo-days 30"] [CHART_HISTORY_DAYS=N] node tests/info/pages-bench.js [runs]
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { openGameScreen, waitForGameView } = require('../game/game_helpers');
const { median } = require('../lib/measure');

const RUNS = Number(process.argv[2] || 9);
// The results chart is measured over a year of results, whatever DEMO_ARGS
// says.
const CHART_HISTORY_DAYS = Number(process.env.CHART_HISTORY_DAYS || 365);

// A table with no rows for the demo's today counts as filled once an answer
// has come after the click.
async function menuToFilledTable(page, name) {
    return page.evaluate(
        name =>
            new Promise(resolve => {
                const started = performance.now();
                const send = window.fetch;
                let answers = 0;
                window.fetch = (...request) =>
                    send(...request).then(response => {
                        answers++;
                        return response;
                    });
                const filled = () => {
                    const rows = document.querySelectorAll('#info_container_div #example tbody tr');
                    const empty = document.querySelector('#example td.dataTables_empty');
                    if (
                        rows.length > 0 &&
                        (!empty || answers > 0) &&
                        !document.querySelector('#example_processing[style*="block"]')
                    ) {
                        window.fetch = send;
                        resolve({ ms: performance.now() - started, rows: empty ? 0 : rows.length });
                    } else requestAnimationFrame(filled);
                };
                $(`.info_nenu_button[data-page="${name}"]`)[0].click();
                requestAnimationFrame(filled);
            }),
        name,
    );
}

// A side-menu click to the results chart in its frame: loaded (the frame's
// load event), first painted, and shown (the loading panel over it gone).
// Times are from the click, across the page's and the frame's clocks.
async function menuToChartShown(page) {
    const { clickedAt, shownAt } = await page.evaluate(
        () =>
            new Promise(resolve => {
                const clickedAt = performance.timeOrigin + performance.now();
                const shown = () => {
                    const loader = document.querySelector('#IFRAME_loader');
                    if (loader && getComputedStyle(loader).display === 'none')
                        resolve({ clickedAt, shownAt: performance.timeOrigin + performance.now() });
                    else requestAnimationFrame(shown);
                };
                $('.info_nenu_button[data-page="bazar_panel_chart"]')[0].click();
                requestAnimationFrame(shown);
            }),
    );
    const frame = page.frames().find(candidate => new URL(candidate.url()).pathname === '/chart');
    const inFrame = await frame.evaluate(() => {
        const navigation = performance.getEntriesByType('navigation')[0];
        const paint = performance.getEntriesByType('paint').find(entry => entry.name === 'first-contentful-paint');
        return {
            loadedAt: performance.timeOrigin + navigation.loadEventEnd,
            paintedAt: performance.timeOrigin + paint.startTime,
            bytes: navigation.transferSize || document.documentElement.outerHTML.length,
        };
    });
    return {
        loaded: inFrame.loadedAt - clickedAt,
        painted: inFrame.paintedAt - clickedAt,
        shown: shownAt - clickedAt,
        bytes: inFrame.bytes,
    };
}

async function betweenRuns(page) {
    await page.evaluate(() => $('.info_nenu_button[data-page="settings"]')[0].click());
    await waitFor(() => page.evaluate(() => !!document.querySelector('#settings-list')), {
        what: 'a page between runs',
    });
}

// The terminal on the game screen of a demo world of `demoArgs`, in the
// information view; `measure(page)` runs, then both stop.
async function inDemoWorld(demoArgs, measure) {
    const server = await startServer({
        executable: process.env.VANTORIA_OPERATOR,
        demo: true,
        args: demoArgs,
    });
    let host;
    try {
        const password = await waitFor(
            () => (server.child.output.match(/demo counter: username demo password (\S+)/) || [])[1],
            { what: 'the demo password' },
        );
        host = await startHost({ config: { API_BASE_URL: server.url, RESULTS_CHART_URL: `${server.url}/chart` } });
        const page = host.page;
        await openGameScreen(host, server, { username: 'demo', password }, { sound_on: 'off' });
        await waitForGameView(page);
        await page.click('.info_button');
        await measure(page);
    } finally {
        if (host) await host.stop();
        await server.stop();
    }
}

async function main() {
    await inDemoWorld(process.env.DEMO_ARGS ? process.env.DEMO_ARGS.split(' ') : [], async page => {
        for (const name of ['my_recodes', 'mobile_users']) {
            const runs = [];
            for (let run = 0; run < RUNS; run++) {
                await betweenRuns(page);
                runs.push(await menuToFilledTable(page, name));
            }
            console.log(
                `${name}: menu click to the table filled ${median(runs.map(run => run.ms)).toFixed(1)} ms ` +
                    `(median of ${RUNS}, ${runs[0].rows} rows shown)`,
            );
        }
    });
    await inDemoWorld(['--demo-days', String(CHART_HISTORY_DAYS)], async page => {
        const charts = [];
        for (let run = 0; run < RUNS; run++) {
            await betweenRuns(page);
            charts.push(await menuToChartShown(page));
        }
        const chartMedian = phase => median(charts.map(run => run[phase])).toFixed(0);
        console.log(
            `bazar_panel_chart over ${CHART_HISTORY_DAYS} days of results: menu click to the frame loaded ` +
                `${chartMedian('loaded')} ms, first painted ${chartMedian('painted')} ms, shown ` +
                `${chartMedian('shown')} ms (median of ${RUNS}, a page of ${(charts[0].bytes / 1024).toFixed(0)} KiB)`,
        );
    });
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
