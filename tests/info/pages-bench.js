'use strict';
// Measures the account pages against the reference server's demo world and
// prints the figures (medians): a side-menu click to the page's table
// filled, for My Records and Mobile Users.
//   node tests/info/pages-bench.js [runs]
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { openGameScreen, waitForGameView } = require('../game/game_helpers');
const { median } = require('../lib/measure');

const RUNS = Number(process.argv[2] || 9);

async function menuToFilledTable(page, name) {
    return page.evaluate(
        name =>
            new Promise(resolve => {
                const started = performance.now();
                const filled = () => {
                    const rows = document.querySelectorAll('#info_container_div #example tbody tr');
                    if (
                        rows.length > 0 &&
                        !document.querySelector('#example td.dataTables_empty') &&
                        !document.querySelector('#example_processing[style*="block"]')
                    ) {
                        resolve({ ms: performance.now() - started, rows: rows.length });
                    } else requestAnimationFrame(filled);
                };
                $(`.info_nenu_button[data-page="${name}"]`)[0].click();
                requestAnimationFrame(filled);
            }),
        name,
    );
}

async function main() {
    const server = await startServer({
        demo: true,
        args: process.env.DEMO_ARGS ? process.env.DEMO_ARGS.split(' ') : [],
    });
    let host;
    try {
        const password = await waitFor(
            () => (server.child.output.match(/demo counter: username demo password (\S+)/) || [])[1],
            { what: 'the demo password' },
        );
        host = await startHost({ config: { API_BASE_URL: server.url } });
        const page = host.page;
        await openGameScreen(host, server, { username: 'demo', password }, { sound_on: 'off' });
        await waitForGameView(page);
        await page.click('.info_button');
        for (const name of ['my_recodes', 'mobile_users']) {
            const runs = [];
            for (let run = 0; run < RUNS; run++) {
                await page.evaluate(() => $('.info_nenu_button[data-page="settings"]')[0].click());
                await waitFor(() => page.evaluate(() => !!document.querySelector('#settings-list')), {
                    what: 'a page between runs',
                });
                runs.push(await menuToFilledTable(page, name));
            }
            console.log(
                `${name}: menu click to the table filled ${median(runs.map(run => run.ms)).toFixed(1)} ms ` +
                    `(median of ${RUNS}, ${runs[0].rows} rows shown)`,
            );
        }
    } finally {
        if (host) await host.stop();
        await server.stop();
    }
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
