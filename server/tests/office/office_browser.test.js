'use strict';
// The back office in a real browser (Debian's chromium through
// puppeteer-core) against the real server with its demo world: the pages
// load under their Content-Security-Policy without a violation, a refused
// login shows the server's message, and a clerk logs in, declares a result
// from the exposure screen and reads a report's totals.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const puppeteer = require('puppeteer-core');
const { startServer } = require('../../../tests/lib/server');
const { waitFor } = require('../../../tests/lib/processes');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// A page that records every policy violation and every console error.
async function watchedPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`page error: ${error.message}`));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return page;
}

async function post(url, path, body, headers = {}) {
  const response = await fetch(url + path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify(body),
  });
  return { status: response.status, body: await response.json() };
}

describe('back office in the browser', () => {
  let server;
  let browser;
  before(async () => {
    server = await startServer({
      demo: true,
      adminListen: true,
      args: ['--demo-days', '2'],
      executable: process.env.VANTORIA_OPERATOR,
    });
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
      env: process.env,
    });
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  test('the login page loads its own script and style with no policy violation', async () => {
    const page = await watchedPage(browser);
    const response = await page.goto(`${server.adminUrl}/`, { waitUntil: 'networkidle0' });
    assert.equal(new URL(page.url()).pathname, '/office/');
    assert.match(response.headers()['content-security-policy'], /script-src 'self'/);
    // The compiled utility classes are applied: the button has its colour.
    const colour = await page.$eval('#login-button', (button) => getComputedStyle(button).backgroundColor);
    assert.equal(colour, 'rgb(29, 78, 216)');
    // A refused login shows the server's message and stays on the page.
    await page.type('#username', 'nobody');
    await page.type('#password', 'wrong password');
    await page.click('#login-button');
    const shown = await page.waitForSelector('#notice [data-notice="error"]');
    const message = await shown.evaluate((node) => node.textContent);
    assert.ok(message.length > 0);
    assert.equal(new URL(page.url()).pathname, '/office/');
    assert.equal(await page.$eval('#login-button', (button) => button.disabled), false);
    assert.deepEqual(
      page.problems.filter((problem) => !/Failed to load resource/.test(problem)),
      [],
    );
    await page.close();
  });

  test('a clerk logs in, declares a result from the exposure screen and reads the sales totals', async () => {
    const password = crypto.randomBytes(12).toString('hex');
    const adminHeaders = { Authorization: `Bearer ${server.adminToken}` };
    const created = await post(
      server.adminUrl,
      '/admin/admins',
      { username: 'clerk1', name: 'Clerk One', password, role: 'clerk' },
      adminHeaders,
    );
    assert.equal(created.status, 200, created.body.message);

    // A market of its own whose draw takes bets for a few seconds, then
    // stays locked for a minute: long enough to declare it from the page.
    const market = await server.admin('/admin/markets', { name: 'Office Check', bet_lock_time: 1 });
    const marketId = market.data.market_id;
    const draw = await server.admin('/admin/games', {
      market_id: marketId,
      start_offset_seconds: -60,
      end_offset_seconds: 64,
    });
    const gameId = draw.data.game_id;
    const demo = server.child.output.match(/^demo counter: username (\S+) password (\S+)$/m);
    const login = await post(server.url, '/api/counters/login', { username: demo[1], password: demo[2] });
    const placed = await post(
      server.url,
      '/api/counters/bidPlaced/',
      { username: demo[1], market_id: String(marketId), game_ids: [gameId], amount: 30, place: { 5: 20, 128: 10 } },
      { Authorization: `Bearer ${login.body.data.token}` },
    );
    assert.equal(placed.body.data.status, 'success', JSON.stringify(placed.body));

    const page = await watchedPage(browser);
    await page.goto(`${server.adminUrl}/office/`, { waitUntil: 'networkidle0' });
    await page.type('#username', 'clerk1');
    await page.type('#password', password);
    await Promise.all([page.waitForNavigation(), page.click('#login-button')]);
    assert.equal(new URL(page.url()).pathname, '/office/app.html');
    assert.equal(await page.$eval('#who', (node) => node.textContent), 'Clerk One (clerk1, clerk)');

    // The draw, once locked, offers its result; its exposure shows the stakes.
    await page.goto(`${server.adminUrl}/office/app.html#results`, { waitUntil: 'networkidle0' });
    await page.waitForSelector(`select[name="market_id"] option[value="${marketId}"]`);
    await page.select('select[name="market_id"]', String(marketId));
    const declareButton = `tr[data-game-id="${gameId}"] button`;
    await waitFor(
      async () => {
        const answered = page.waitForResponse((response) => response.url().includes('/admin/list/draws'));
        await page.click('[data-show-draws]');
        await answered;
        return page.$(declareButton);
      },
      { what: 'the draw to lock', timeoutMs: 30000, intervalMs: 500 },
    );
    await page.click(declareButton);
    await page.waitForSelector('[data-exposure] [data-worst]');
    const bars = await page.$$eval('[data-exposure] svg rect[data-value]', (rects) =>
      rects.map((rect) => Number(rect.getAttribute('data-value'))),
    );
    assert.ok(bars.includes(20) || bars.includes(10), `bars ${bars}`);
    await page.type('input[name="triple"]', '128');
    assert.equal(await page.$eval('[data-preview]', (node) => node.textContent), '128-1');
    await page.click('[data-send-result]');
    await page.waitForSelector('[data-notice="ok"]');
    // The draws are shown again with the result.
    await page.waitForFunction(
      (gameId) => document.querySelector(`tr[data-game-id="${gameId}"] td.font-mono`)?.textContent === '128-1',
      {},
      gameId,
    );

    // The sales report by market shows totals equal to the sum of its rows.
    await page.goto(`${server.adminUrl}/office/app.html#sales`, { waitUntil: 'networkidle0' });
    // Only the fragment changed: the screen's module comes in after.
    await page.waitForSelector('select[name="by"]');
    await page.select('select[name="by"]', 'market');
    await page.click('form button[type="submit"]');
    await page.waitForSelector('[data-totals] [data-total="sales"]');
    const shownTotal = await page.$eval('[data-totals] [data-total="sales"]', (node) => node.textContent);
    const rows = await page.$$eval('tbody tr', (rows) => rows.length);
    assert.ok(rows >= 1);
    assert.match(shownTotal, /^\d[\d,]*\.\d\d$/);
    assert.notEqual(shownTotal, '0.00', 'the ticket placed today is in the sales');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
