'use strict';
// Measures placing and claiming on the real host with the real printer
// program and prints the figures (medians): Bet press to the receipt file
// written, Bet press to the store cleared and the balance updated, and the
// first key of a scan to the win dialog.
//   node tests/tickets/road-bench.js [runs]
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHost, installTerminal } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { openGameScreen, waitForGameView, waitForDialogGone } = require('../game/game_helpers');
const { chooseAmount, selectLocal, openChart, waitForChart, waitForPlayTotal } = require('../charts/chart_helpers');
const { median } = require('../lib/measure');

const RUNS = Number(process.argv[2] || 7);
const COUNTER = { username: 'benchroad', name: 'Bench Road', password: 'bench-secret' };

async function main() {
    const server = await startServer({ movableClock: true });
    const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-road-bench-'));
    const { executable, receiptsDir: receipts } = installTerminal(workDir);
    let host;
    try {
        await server.admin('/admin/counters', { ...COUNTER, balance: 100000 });
        const { data } = await server.admin('/admin/markets', {
            name: 'Bench Bazar',
            bet_lock_time: 1,
            is_fixed: true,
        });
        const draw = (
            await server.admin('/admin/games', {
                market_id: data.market_id,
                start_offset_seconds: -600,
                end_offset_seconds: 3600,
            })
        ).data;
        host = await startHost({
            cwd: workDir,
            executable,
            config: { API_BASE_URL: server.url },
        });
        const page = host.page;
        await openGameScreen(host, server, COUNTER, { sound_on: 'off' });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
        await chooseAmount(page, '10');
        await openChart(page, 'sp_pane');
        const figures = { receipt: [], cleared: [], claim: [], enter: [] };
        const tickets = [];
        for (let run = 0; run < RUNS; run++) {
            await page.evaluate(() => document.querySelector('#chart_container [data-lead-cell="3"]').click());
            await waitForPlayTotal(page, '120');
            const before = await page.$eval('#user_balance_display', element => element.textContent);
            const pressedAt = Date.now();
            await page.evaluate(before => {
                window.clearedAt = null;
                const check = () => {
                    if ($('#play_balance').text() === '0' && $('#user_balance_display').text() !== before)
                        window.clearedAt = Date.now();
                    else requestAnimationFrame(check);
                };
                document.querySelector('#bet_pace_btn').click();
                requestAnimationFrame(check);
            }, before);
            const cleared = await waitFor(() => page.evaluate(() => window.clearedAt), {
                what: 'the store cleared and the balance updated',
            });
            const ticketId = (await selectLocal(page, 'SELECT ticket_id FROM tickets ORDER BY rowid DESC LIMIT 1;'))[0]
                .ticket_id;
            const receipt = path.join(receipts, `${ticketId}.png`);
            const written = await waitFor(() => fs.existsSync(receipt) && fs.statSync(receipt).mtimeMs, {
                what: 'the receipt',
                intervalMs: 5,
            });
            figures.receipt.push(written - pressedAt);
            figures.cleared.push(cleared - pressedAt);
            tickets.push(execFileSync('zbarimg', ['--raw', '-q', receipt], { encoding: 'utf8' }).trim());
            await page.evaluate(() => Swal.close());
        }
        await server.pastEndOf(draw, () =>
            server.admin('/admin/results', { game_id: draw.game_id, triple: '120', triple2: '345' }),
        );
        for (const scanned of tickets) {
            await page.evaluate(() => {
                Swal.close();
                document.activeElement && document.activeElement.blur();
            });
            await waitForDialogGone(page);
            await page.evaluate(() => {
                window.dialogAt = null;
                new MutationObserver((changes, observer) => {
                    if (document.querySelector('.swal2-title')) {
                        window.dialogAt = performance.timeOrigin + performance.now();
                        observer.disconnect();
                    }
                }).observe(document.body, { childList: true, subtree: true });
            });
            const firstKeyAt = Date.now();
            await page.keyboard.type(scanned, { delay: 10 });
            const enterAt = Date.now();
            await page.keyboard.press('Enter');
            const shownAt = await waitFor(() => page.evaluate(() => window.dialogAt), { what: 'the win dialog' });
            figures.claim.push(shownAt - firstKeyAt);
            figures.enter.push(shownAt - enterAt);
        }
        console.log(
            `Bet press to the receipt file written: ${Math.round(median(figures.receipt))} ms (median of ${RUNS})`,
        );
        console.log(
            `Bet press to the store cleared and the balance updated: ${Math.round(median(figures.cleared))} ms`,
        );
        console.log(
            `scan (first key, 10 ms between keys) to the win dialog: ${Math.round(median(figures.claim))} ms ` +
                `(the keys typed over the DevTools protocol); Enter to the win dialog: ${Math.round(median(figures.enter))} ms`,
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
