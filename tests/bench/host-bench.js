'use strict';
// Measures the host and prints the figures (medians over several runs):
// start to the start page's DOMContentLoaded, memory of the whole process
// tree (PSS), bridge round trips of SQL selects, and a burst of 36 upserts
// followed by a SUM, as the charts issue them.
//   node tests/bench/host-bench.js [runs]
const path = require('node:path');
const { startHost, makeUserHome, DIST_DIR } = require('../lib/host');
const { median, processTree, pssKiB, startPhases } = require('../lib/measure');

const RUNS = Number(process.argv[2] || 5);
const START_PAGE = 'app://localhost/index.html';

async function measureStart(user) {
    const host = await startHost({ executable: path.join(DIST_DIR, 'vantoria'), user });
    return { host, startMs: (await startPhases(host, START_PAGE)).DCL };
}

async function main() {
    const user = makeUserHome('vantoria-bench-');
    const starts = [];
    const memories = [];
    let host;
    for (let run = 0; run <= RUNS; run++) {
        const measured = await measureStart(user);
        if (run > 0) starts.push(measured.startMs); // the first start is cold
        await new Promise(resolve => setTimeout(resolve, 1000)); // let the page settle
        memories.push(pssKiB(processTree(measured.host.child.pid)));
        if (run < RUNS) await measured.host.stop();
        else host = measured.host;
    }

    const bridge = await host.page.evaluate(async runs => {
        const db = await __HOST__.sql.load('sqlite:mydatabase.db');
        const upsert =
            'INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES ($1, $2, $3, $4, $5) ' +
            'ON CONFLICT(chart_name, b_number, lead_no, sub_chart) DO UPDATE SET b_amount = b_amount + excluded.b_amount;';
        const sequential = [];
        const concurrent = [];
        const bursts = [];
        for (let run = 0; run < runs; run++) {
            let started = performance.now();
            for (let i = 0; i < 1000; i++) await db.select('SELECT 1 AS one;');
            sequential.push((performance.now() - started) / 1000);

            started = performance.now();
            await Promise.all(Array.from({ length: 1000 }, () => db.select('SELECT 1 AS one;')));
            concurrent.push((performance.now() - started) / 1000);

            await db.execute('DELETE FROM charts;');
            started = performance.now();
            const writes = [];
            for (let i = 0; i < 36; i++)
                writes.push(db.execute(upsert, ['sp_pane', String(100 + i * 7), 10, String(i % 10), '0']));
            const total = await db.select('SELECT SUM(b_amount) as total FROM charts;');
            await Promise.all(writes);
            bursts.push(performance.now() - started);
            if (total[0].total !== 360) throw new Error(`burst total ${total[0].total}`);
        }
        await db.execute('DELETE FROM charts;');
        return { sequential, concurrent, bursts };
    }, RUNS);
    await host.stop();

    const lines = [
        ['start to DOMContentLoaded (warm)', `${median(starts).toFixed(0)} ms`, 'target <= 500 ms'],
        ['process tree PSS, start page loaded', `${(median(memories) / 1024).toFixed(1)} MiB`, ''],
        [
            'select round trip, 1000 sequential',
            `${median(bridge.sequential).toFixed(3)} ms per statement`,
            'target <= 0.5 ms',
        ],
        ['select round trip, 1000 concurrent', `${median(bridge.concurrent).toFixed(3)} ms per statement`, ''],
        ['36 upserts then SUM', `${median(bridge.bursts).toFixed(1)} ms`, 'target <= 25 ms'],
    ];
    console.log(`host benchmark, medians of ${RUNS} runs`);
    for (const [what, figure, target] of lines) console.log(`  ${what.padEnd(38)} ${figure.padEnd(26)} ${target}`);
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
