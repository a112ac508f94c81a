'use strict';
// The back office and a counter's terminal on one server: what an operator
// does in the office (Debian's chromium) reaches the terminal (the real host)
// live, and what a clerk may not do is refused and kept on the record.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { launchChromium } = require('../lib/chromium');
const { waitFor } = require('../lib/processes');
const { skipNearMidnight } = require('../lib/today');
const { addMarket, addDraws } = require('../lib/operator_setup');
const { startGameTerminal } = require('../game/game_helpers');
const { startServer } = require('../lib/server');

const COUNTER = { username: 'counter9', name: 'Counter Nine', password: 'nine-secret' };
const OPERATOR = { username: 'owner1', name: 'Owner One', password: crypto.randomBytes(12).toString('hex') };
const CLERK = { username: 'clerk9', name: 'Clerk Nine', password: crypto.randomBytes(12).toString('hex') };

describe('the back office and a terminal', { skip: skipNearMidnight({ minutesBack: 20, minutesAhead: 70 }) }, () => {
    let server;
    let host;
    let browser;
    let marketId;
    let endedDraw;
    let openDraw;
    before(async () => {
        server = await startServer({ adminListen: true });
        await server.admin('/admin/counters', { ...COUNTER, balance: 1000 });
        await server.admin('/admin/admins', { ...OPERATOR, role: 'operator' });
        await server.admin('/admin/admins', { ...CLERK, role: 'clerk' });
        marketId = await addMarket(server, 'Office Bazar', 5, true);
        [endedDraw, openDraw] = await addDraws(server, marketId, [
            [-1200, -600],
            [-600, 3600],
        ]);
        // A ticket of the counter on the open draw: what a cancel refunds.
        const login = await post(server.url, '/api/counters/login', COUNTER);
        const placed = await post(
            server.url,
            '/api/counters/bidPlaced/',
            {
                username: COUNTER.username,
                market_id: String(marketId),
                game_ids: [openDraw.game_id],
                amount: 30,
                place: { 5: 20, 128: 10 },
            },
            { Authorization: `Bearer ${login.data.token}` },
        );
        assert.equal(placed.data.status, 'success', JSON.stringify(placed));
        host = await startGameTerminal(server, COUNTER, { storage: { sound_on: 'off', ss_lock: 'off' } });
        browser = await launchChromium();
    });
    after(async () => {
        await browser?.close();
        await host?.stop();
        await server?.stop();
    });

    const terminal = () => host.page;
    const terminalText = selector => terminal().evaluate(selector => $(selector).text(), selector);

    // An office page logged in as `who`, on the screen `screen`.
    async function officeAs(who, screen) {
        const page = await browser.newPage();
        await page.setViewport({ width: 1366, height: 768 });
        page.on('dialog', dialog => dialog.accept());
        await page.goto(`${server.adminUrl}/office/`, { waitUntil: 'networkidle0' });
        await page.type('#username', who.username);
        await page.type('#password', who.password);
        await Promise.all([page.waitForNavigation(), page.click('#login-button')]);
        await page.goto(`${server.adminUrl}/office/app.html#${screen}`, { waitUntil: 'networkidle0' });
        return page;
    }

    // Shows the office market's draws of today and clicks the button of `draw`.
    async function clickDrawButton(page, draw) {
        await page.waitForSelector(`select[name="market_id"] option[value="${marketId}"]`);
        await page.select('select[name="market_id"]', String(marketId));
        // The list asked for when the screen opened may still be coming.
        await page.click('[data-show-draws]');
        await page.waitForNetworkIdle({ idleTime: 200 });
        await page.click(`tr[data-game-id="${draw.game_id}"] button`);
    }

    test('a result declared in the office is announced on the terminal', async () => {
        await waitFor(() => terminal().evaluate(() => $('.live_state').hasClass('live_up')), { what: 'the channel' });
        const page = await officeAs(OPERATOR, 'results');
        await clickDrawButton(page, endedDraw);
        await page.type('input[name="triple"]', '128');
        await page.type('input[name="triple2"]', '370');
        await page.click('[data-send-result]');
        await page.waitForSelector('[data-notice="ok"]');
        await waitFor(
            () => terminal().evaluate(() => Swal.isVisible() && Swal.getTitle().textContent === 'Result Published'),
            { what: 'the announcement on the terminal' },
        );
        const shown = await terminal().evaluate(() => Swal.getHtmlContainer().textContent);
        assert.match(shown, /Office Bazar/);
        assert.match(shown, /128/);
        assert.match(shown, /370/);
        await terminal().evaluate(() => Swal.close());
        await page.close();
    });

    test("a draw cancelled in the office refunds the counter's ticket, and the terminal's balance follows", async () => {
        await waitFor(async () => (await terminalText('#user_balance_display')) === '970', { what: 'the balance' });
        const page = await officeAs(OPERATOR, 'cancel');
        await clickDrawButton(page, openDraw);
        await page.waitForSelector('[data-notice="ok"]');
        await waitFor(async () => /is cancelled: its tickets are refunded$/.test(await terminalText('#message_box')), {
            what: 'the message of the refund',
        });
        await waitFor(async () => (await terminalText('#user_balance_display')) === '1000', {
            what: 'the balance after the refund',
        });
        await page.close();
    });

    test("a clerk's money move is refused, changes nothing and is on the record", async () => {
        const page = await officeAs(CLERK, 'counters');
        const refused = await page.evaluate(async username => {
            const me = await (await fetch('/admin/me')).json();
            const response = await fetch('/admin/balance', {
                method: 'POST',
                headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': me.data.csrf_token },
                body: JSON.stringify({ username, type: 'credit', amount: 500, request_key: 'clerk-credit-0001' }),
            });
            return { status: response.status, message: (await response.json()).message };
        }, COUNTER.username);
        assert.equal(refused.status, 403, refused.message);
        await page.close();

        const audit = await (
            await fetch(
                `${server.adminUrl}/admin/audit?${encodeURIComponent(JSON.stringify({ admin: CLERK.username }))}`,
                {
                    headers: { Authorization: `Bearer ${server.adminToken}` },
                },
            )
        ).json();
        const entry = audit.data.rows.find(row => row.action === '/admin/balance');
        assert.ok(entry, JSON.stringify(audit.data.rows));
        assert.match(entry.outcome, /^refused/);
        const login = await post(server.url, '/api/counters/login', COUNTER);
        const balance = await post(
            server.url,
            '/api/counters/get_balance',
            { user_id: String(login.data.user.id) },
            { Authorization: `Bearer ${login.data.token}` },
        );
        assert.equal(balance.data.balance, 1000);
    });
});

async function post(url, path, body, headers = {}) {
    const response = await fetch(url + path, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...headers },
        body: JSON.stringify(body),
    });
    return response.json();
}
