'use strict';
// A click lands whole: the host is killed (SIGKILL) while motors are being
// rebuilt and leads clicked as fast as the page can, again and again; after
// every restart the rows of each motor and each lead are complete or absent.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { startHost, makeUserHome } = require('../lib/host');
const { startServer } = require('../lib/server');
const { importRules } = require('../lib/rule_modules');
const { openGameScreen, waitForGameView } = require('../game/game_helpers');
const { openChart, waitForChart, pendingRows } = require('./chart_helpers');

const COUNTER = { username: 'counter15', name: 'Counter Fifteen', password: 'fifteen-secret' };
const KILLS = 6;
// The pages' rule modules, loaded before the test.
let tables;
before(async () => {
    tables = await importRules('number_tables', 'chart_rules', 'chart_catalogue');
});
// The kill's moment is drawn at random on purpose: it is to land anywhere in
// the clicks' writes, which announce no moment of their own.
const randomMoment = () => new Promise(resolve => setTimeout(resolve, 300 + Math.floor(Math.random() * 900)));

// Every group of rows that one click writes must be whole.
function incompleteGroups(rows) {
    const groups = new Map();
    for (const row of rows) {
        const key = [row.chart_name, row.lead_no, row.sub_chart].join('|');
        if (!groups.has(key)) groups.set(key, []);
        groups.get(key).push(row.b_number);
    }
    const faults = [];
    for (const [key, numbers] of groups) {
        const [chart, lead, sub] = key.split('|');
        let expected;
        if (chart.endsWith('_moter')) {
            const digits = tables.canonical_digits([...new Set(numbers.join(''))].join(''));
            expected = tables.motor_panes(chart.slice(0, 2), digits);
        } else {
            const code = tables.lead_code_of_row(chart, sub);
            expected = tables.LEAD_TABLES[code][lead];
        }
        if ([...numbers].sort().join() !== [...expected].sort().join())
            faults.push(`${key}: ${numbers.length} of ${expected.length}`);
    }
    return faults;
}

// Clicks without pause on the open chart's digit buttons or lead cells.
function startClicking(page) {
    return page.evaluate(() => {
        const targets = Array.from(
            document.querySelectorAll('#chart_container .button-motor, #chart_container [data-lead-cell]'),
        );
        window.clicker = setInterval(() => {
            for (let i = 0; i < 3; i++) targets[Math.floor(Math.random() * targets.length)].click();
        }, 2);
    });
}

test('killed in the middle of bursts, the store holds each motor and lead whole or not at all', async () => {
    const server = await startServer();
    const user = makeUserHome();
    let host;
    try {
        await server.admin('/admin/counters', { ...COUNTER, balance: 1000 });
        await server.admin('/admin/markets', { name: 'Home Bazar', bet_lock_time: 5, is_fixed: true });
        const charts = ['sp_moter', 'sp_common', 'mp_moter', 'chart_30', 'cp', 'mp_common'];
        const report = [];
        for (let round = 0; round < KILLS; round++) {
            host = await startHost({ user, config: { API_BASE_URL: server.url } });
            await openGameScreen(host, server, COUNTER, { sound_on: 'off' });
            await waitForGameView(host.page);
            await waitForChart(host.page, 'full_chart');
            const before = await pendingRows(host.page);
            assert.deepEqual(incompleteGroups(before), [], `after kill ${round}`);
            report.push(before.length);
            await openChart(host.page, charts[round % charts.length]);
            await host.page.evaluate(() =>
                $('.bet_amount')
                    .filter((i, b) => b.textContent === '10')[0]
                    .click(),
            );
            await startClicking(host.page);
            await randomMoment();
            process.kill(-host.child.pid, 'SIGKILL');
            await host.stop();
        }
        host = await startHost({ user, config: { API_BASE_URL: server.url } });
        await openGameScreen(host, server, COUNTER, { sound_on: 'off' });
        await waitForGameView(host.page);
        const last = await pendingRows(host.page);
        assert.deepEqual(incompleteGroups(last), [], 'after the last kill');
        report.push(last.length);
        console.log(`rows found after each restart: ${report.join(', ')}`);
        assert.ok(
            report.slice(1).some(count => count > 0),
            'the clicks reached the store before the kills',
        );
    } finally {
        if (host) await host.stop();
        await server.stop();
    }
});
