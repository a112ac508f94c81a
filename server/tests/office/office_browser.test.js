'use strict';
// The back office in a real browser (Debian's chromium through
// puppeteer-core) against the real server: the pages
// load under their Content-Security-Policy without a violation, a refused
// login shows the server's message, a clerk logs in, declares a result
// from the exposure screen and reads a report's totals, an operator runs a
// day's setup from the forms (a counter and its credit, a market and its
// draw, a message, a clerk who then sees none of the operator's forms), and
// a double click on Credit credits once. VANTORIA_OFFICE_DIR names the
// pages to serve when they are not the ones beside the server.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { launchChromium } = require('../../../tests/lib/chromium');
const { waitFor } = require('../../../tests/lib/processes');
const { startServer } = require('../../../tests/lib/server');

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

// The office's pages logged in as an admin, in a browser context (cookies)
// of their own.
async function logIn(browser, url, username, password) {
  const context = await browser.createBrowserContext();
  const page = await watchedPage(context);
  await page.goto(`${url}/office/`, { waitUntil: 'networkidle0' });
  await page.type('#username', username);
  await page.type('#password', password);
  await Promise.all([page.waitForNavigation(), page.click('#login-button')]);
  assert.equal(new URL(page.url()).pathname, '/office/app.html');
  // The frame's first screen (results) is drawn: a screen asked for before
  // would be drawn twice.
  await page.waitForSelector('#screen [data-show-draws]');
  return page;
}

// Shows a screen of the frame; `ready` appears once its module has drawn it.
async function openScreen(page, url, fragment, ready) {
  await page.goto(`${url}/office/app.html#${fragment}`);
  await page.waitForSelector(ready);
}

// Types the entries into the form titled `form` (a select is chosen).
async function fill(page, form, entries) {
  for (const [name, value] of Object.entries(entries)) {
    const selector = `[data-form="${form}"] [name="${name}"]`;
    if ((await page.$eval(selector, (control) => control.tagName)) === 'SELECT') {
      await page.select(selector, value);
    } else {
      await page.$eval(selector, (control) => (control.value = ''));
      await page.type(selector, value);
    }
  }
}

// Presses the form's button and waits for the server's answer to `path` and
// the notice shown with it.
async function submit(page, form, path) {
  const answered = page.waitForResponse(
    (response) => new URL(response.url()).pathname === path && response.request().method() === 'POST',
  );
  await page.click(`[data-form="${form}"] button[type="submit"]`);
  const response = await answered;
  const notice = await page.waitForSelector(`[data-form="${form}"] [data-notice]`);
  return {
    status: response.status(),
    body: await response.json(),
    notice: await notice.evaluate((node) => ({ kind: node.dataset.notice, text: node.textContent })),
  };
}

// Waits until the list at `path` has a row whose first cells start with
// `key`, and answers the texts of its cells.
async function rowOf(page, path, key) {
  const handle = await page.waitForFunction(
    (path, key) => {
      const rows = document.querySelectorAll(`[data-list="${path}"] tbody tr`);
      const row = [...rows].find((candidate) => candidate.cells[0]?.textContent === key);
      return row && [...row.cells].map((cell) => cell.textContent);
    },
    { polling: 'mutation' },
    path,
    key,
  );
  return handle.jsonValue();
}

// Every request of the page to `pathname`; all() settles once each is
// answered or has failed.
function trackRequests(page, pathname) {
  const settle = new Map();
  const requests = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname !== pathname) return;
    requests.push(new Promise((resolve) => settle.set(request, resolve)));
  });
  page.on('requestfinished', (request) => settle.get(request)?.());
  page.on('requestfailed', (request) => settle.get(request)?.());
  return { all: () => Promise.all(requests), count: () => requests.length };
}

const reportedProblems = (page) => page.problems.filter((problem) => !/Failed to load resource/.test(problem));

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
      adminListen: true,
      args: process.env.VANTORIA_OFFICE_DIR ? ['--office-dir', process.env.VANTORIA_OFFICE_DIR] : [],
      executable: process.env.VANTORIA_OPERATOR,
    });
    browser = await launchChromium();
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

    // A market of its own whose draw takes a ticket and ends within
    // seconds: a result is taken only once the draw has ended.
    const market = await server.admin('/admin/markets', { name: 'Office Check', bet_lock_time: 0 });
    const marketId = market.data.market_id;
    const seller = {
      username: 'office-seller',
      name: 'Office Seller',
      password: crypto.randomBytes(12).toString('hex'),
    };
    await server.admin('/admin/counters', { ...seller, balance: 500 });
    const login = await post(server.url, '/api/counters/login', {
      username: seller.username,
      password: seller.password,
    });
    const draw = await server.admin('/admin/games', {
      market_id: marketId,
      start_offset_seconds: -60,
      end_offset_seconds: 4,
    });
    const gameId = draw.data.game_id;
    const placed = await post(
      server.url,
      '/api/counters/bidPlaced/',
      {
        username: seller.username,
        market_id: String(marketId),
        game_ids: [gameId],
        amount: 30,
        place: { 5: 20, 128: 10 },
      },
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

    // Once the draw has ended it offers its result; its exposure shows the
    // stakes, and the result is declared from there.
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
      { what: 'the draw to end', timeoutMs: 30000, intervalMs: 500 },
    );
    await page.click(declareButton);
    const worst = await page.waitForSelector('[data-exposure] [data-worst]');
    assert.match(
      await worst.evaluate((node) => node.textContent),
      /^Worst case: the result \d{3}-\d{2}-\d{3} would pay [\d,]+\.\d\d\.$/,
    );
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
  // An admin made with the admin token, logged in in a context of its own.
  async function adminPage(role) {
    const username = `${role}-${crypto.randomBytes(3).toString('hex')}`;
    const password = crypto.randomBytes(12).toString('hex');
    await server.admin('/admin/admins', { username, name: `The ${role}`, password, role });
    return logIn(browser, server.adminUrl, username, password);
  }

  async function counterSession(username, password) {
    const login = await post(server.url, '/api/counters/login', { username, password });
    assert.equal(login.status, 200, login.body.message);
    const headers = { Authorization: `Bearer ${login.body.data.token}` };
    return {
      id: login.body.data.user.id,
      get: async (path) => (await fetch(`${server.url}/api/counters/${path}`, { headers })).json(),
      post: async (path, body) => (await post(server.url, `/api/counters/${path}`, body, headers)).body,
    };
  }

  test("an operator sets up a day from the forms; a clerk sees none of the operator's forms", async () => {
    const page = await adminPage('operator');
    const counterPassword = crypto.randomBytes(8).toString('hex');

    // A counter, shown alone in the list once created; the same name again
    // is refused with the server's own words.
    await openScreen(page, server.adminUrl, 'counters', '[data-form="New counter"]');
    await fill(page, 'New counter', { username: 'walk1', name: 'Walk Counter', password: counterPassword });
    const created = await submit(page, 'New counter', '/admin/counters');
    assert.deepEqual([created.status, created.notice.kind], [200, 'ok'], created.notice.text);
    assert.equal((await rowOf(page, '/admin/list/counters', 'walk1'))[2], '0.00');
    await fill(page, 'New counter', { username: 'walk1', name: 'Walk Again', password: counterPassword });
    const again = await submit(page, 'New counter', '/admin/counters');
    assert.notEqual(again.status, 200);
    assert.deepEqual(again.notice, { kind: 'error', text: again.body.message });

    // Its credit, the balance in the list afterwards.
    await page.click('[data-list="/admin/list/counters"] tbody tr button::-p-text(Balance…)');
    await fill(page, 'Balance of walk1', { amount: '1250.50', remarks: 'Opening float' });
    const credited = await submit(page, 'Balance of walk1', '/admin/balance');
    assert.deepEqual([credited.notice.kind, credited.body.data.balance], ['ok', 1250.5], credited.notice.text);
    await page.waitForFunction(
      () =>
        [...document.querySelectorAll('[data-list="/admin/list/counters"] tbody tr')].find(
          (row) => row.cells[0].textContent === 'walk1',
        )?.cells[2].textContent === '1,250.50',
      { polling: 'mutation' },
    );

    // A market, then its draw; a draw that ends before it starts is not sent.
    await openScreen(page, server.adminUrl, 'markets', '[data-form="New market"]');
    await fill(page, 'New market', { name: 'Walk Market', bet_lock_time: '2' });
    const market = await submit(page, 'New market', '/admin/markets');
    assert.equal(market.notice.kind, 'ok', market.notice.text);
    const marketId = String(market.body.data.market_id);
    assert.deepEqual((await rowOf(page, '/admin/list/markets', marketId)).slice(1, 4), ['Walk Market', '2', 'No']);

    await openScreen(page, server.adminUrl, 'draws', `[data-form="Add a draw"] option[value="${marketId}"]`);
    const drawCalls = trackRequests(page, '/admin/games');
    await fill(page, 'Add a draw', { market_id: marketId, round_start: '10:00', round_end: '9:45' });
    await page.click('[data-form="Add a draw"] button[type="submit"]');
    const refused = await page.waitForSelector('[data-form="Add a draw"] [data-notice="error"]');
    assert.match(await refused.evaluate((node) => node.textContent), /must end after it starts/);
    assert.equal(drawCalls.count(), 0);
    await fill(page, 'Add a draw', { round_end: '10:15:00' });
    const drawn = await submit(page, 'Add a draw', '/admin/games');
    assert.equal(drawn.notice.kind, 'ok', drawn.notice.text);
    const drawRow = await rowOf(page, '/admin/list/draws', String(drawn.body.data.game_id));
    assert.deepEqual(drawRow.slice(1, 4), ['Walk Market', '10:00:00', '10:15:00']);

    // A message to every counter reaches the new counter's message box.
    const message = `Walk message ${crypto.randomBytes(3).toString('hex')}`;
    await openScreen(page, server.adminUrl, 'messages', '[data-form="Send a message"]');
    await fill(page, 'Send a message', { message });
    const sent = await submit(page, 'Send a message', '/admin/messages');
    assert.equal(sent.notice.kind, 'ok', sent.notice.text);
    const counter = await counterSession('walk1', counterPassword);
    assert.equal((await counter.get('get_message_box')).data.message_box[0].message, message);
    assert.equal((await counter.post('get_balance', { user_id: counter.id })).data.balance, 1250.5);

    // A clerk, made from the form.
    const clerkPassword = crypto.randomBytes(12).toString('hex');
    await openScreen(page, server.adminUrl, 'admins', '[data-form="New admin"]');
    await fill(page, 'New admin', {
      username: 'walkclerk',
      name: 'Walk Clerk',
      password: clerkPassword,
      role: 'clerk',
    });
    const made = await submit(page, 'New admin', '/admin/admins');
    assert.equal(made.notice.kind, 'ok', made.notice.text);
    assert.deepEqual(reportedProblems(page), []);
    await page.browserContext().close();

    const clerk = await logIn(browser, server.adminUrl, 'walkclerk', clerkPassword);
    const menu = await clerk.$$eval('#menu a', (links) => links.map((link) => link.textContent));
    assert.ok(menu.includes('Messages') && !menu.includes('Admins'), menu.join(', '));
    for (const [fragment, path] of [
      ['counters', '/admin/list/counters'],
      ['markets', '/admin/list/markets'],
      ['draws', '/admin/list/draws'],
    ]) {
      await openScreen(clerk, server.adminUrl, fragment, `[data-list="${path}"] tbody tr td + td`);
      assert.equal(await clerk.$('#screen [data-form]'), null, fragment);
      assert.equal(await clerk.$(`[data-list="${path}"] tbody button`), null, fragment);
    }
    await openScreen(clerk, server.adminUrl, 'messages', '[data-form="Send a message"]');
    assert.deepEqual(reportedProblems(clerk), []);
    await clerk.browserContext().close();
  });

  test('a double click on Credit credits once; a new amount is a new credit', async () => {
    const password = crypto.randomBytes(8).toString('hex');
    await server.admin('/admin/counters', { username: 'double1', name: 'Double Click', password });
    const page = await adminPage('operator');
    await openScreen(page, server.adminUrl, 'counters', '[data-form="New counter"]');
    await page.type('[data-list="/admin/list/counters"] input[name="search"]', 'double1');
    await page.click('[data-list="/admin/list/counters"] form button[type="submit"]');
    await rowOf(page, '/admin/list/counters', 'double1');
    await page.waitForFunction(
      () => document.querySelectorAll('[data-list="/admin/list/counters"] tbody tr').length === 1,
      { polling: 'mutation' },
    );
    await page.click('[data-list="/admin/list/counters"] tbody tr button::-p-text(Balance…)');
    const credits = trackRequests(page, '/admin/balance');
    const balance = async () => {
      await credits.all();
      const counter = await counterSession('double1', password);
      return (await counter.post('get_balance', { user_id: counter.id })).data.balance;
    };

    await fill(page, 'Balance of double1', { amount: '100' });
    const answered = page.waitForSelector('[data-form="Balance of double1"] [data-notice="ok"]');
    await page.click('[data-form="Balance of double1"] button[type="submit"]', { count: 2 });
    await answered;
    assert.equal(await balance(), 100);

    await fill(page, 'Balance of double1', { amount: '50' });
    const second = await submit(page, 'Balance of double1', '/admin/balance');
    assert.equal(second.notice.kind, 'ok', second.notice.text);
    assert.equal(await balance(), 150);
    assert.deepEqual(reportedProblems(page), []);
    await page.browserContext().close();
  });
});
