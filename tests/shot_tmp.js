'use strict';
// Throwaway: screenshots of the game screen at 1366x768 against a demo server.
const { startHost } = require('./lib/host');
const { startServer } = require('./lib/server');
const { openGameScreen, waitForGameView, openChartMenu } = require('./game/game_helpers');
const { openChart } = require('./charts/chart_helpers');
(async () => {
    const server = await startServer({ demo: true });
    const counter = { username: 'shot', name: 'Shot Counter', password: 'shot-secret' };
    await server.admin('/admin/counters', { ...counter, balance: 1000 });
    const host = await startHost({ config: { API_BASE_URL: server.url }, screen: { width: 1366, height: 768 } });
    const page = host.page;
    await openGameScreen(host, server, counter, { sound_on: 'off', ss_lock: 'off' });
    await waitForGameView(page);
    await openChartMenu(page);
    await new Promise(r => setTimeout(r, 1500));
    await page.screenshot({ path: '/tmp/shots/game.png' });
    for (const chart of (process.argv[2] || 'sp_pane').split(',')) {
        await openChart(page, chart);
        await new Promise(r => setTimeout(r, 800));
        await page.screenshot({ path: `/tmp/shots/${chart}.png` });
    }
    await host.stop();
    await server.stop();
})().catch(e => { console.error(e); process.exit(1); });
