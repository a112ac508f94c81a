'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { startHost, makeUserHome, waitForPage } = require('../lib/host');
const { startServer } = require('../lib/server');
const { freePort, waitFor } = require('../lib/processes');
const { renderedFonts } = require('../lib/fonts');
const { serverRoundTrip } = require('../lib/page_events');

// The login page loads the dialog library with its first notice.
const noticeShown = page => page.evaluate(() => Boolean(window.Swal && Swal.isVisible()));

const START_PAGE = 'app://localhost/index.html';
const COUNTER = { username: 'counter7', name: 'Counter Seven', password: 'secret-77' };

// The login page has no jQuery: the tests read it through the DOM.
const visible = (page, selector) =>
    page.evaluate(s => {
        const shown = document.querySelector(s);
        return Boolean(shown.offsetWidth || shown.offsetHeight || shown.getClientRects().length);
    }, selector);
const textOf = (page, selector) => page.evaluate(s => document.querySelector(s).textContent, selector);

async function reloadLoginPage(host) {
    await host.page.goto(START_PAGE);
    await waitForPage(host.page, START_PAGE);
}

async function fillLogin(page, username, password) {
    await page.evaluate(() => {
        document.querySelector('#username').value = '';
        document.querySelector('#password').value = '';
    });
    await page.type('#username', username);
    await page.type('#password', password);
}

// A stand-in for the system's browser: an xdg-open in the user's bin folder
// that records the addresses it is given.
function installStandInBrowser(user) {
    const bin = path.join(user.home, 'bin');
    const record = path.join(user.home, 'browser.txt');
    fs.mkdirSync(bin, { recursive: true });
    fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
    return () => (fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
}

describe('login page against the reference server', () => {
    let server;
    let host;
    let browserOpened;
    before(async () => {
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 500 });
        await server.admin('/admin/version', { version: '1.0.1', is_strickt_update: 'false' });
        const user = makeUserHome();
        browserOpened = installStandInBrowser(user);
        host = await startHost({
            user,
            config: { API_BASE_URL: server.url, DOWNLOAD_URL: `${server.url}/download` },
            env: { PATH: `${path.join(user.home, 'bin')}:${process.env.PATH}` },
        });
        await waitForPage(host.page, START_PAGE);
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test('equal versions: both shown, no update notice', async () => {
        await waitFor(async () => (await textOf(host.page, '.running_version')) !== '', { what: 'the versions' });
        assert.deepEqual(
            [await textOf(host.page, '.server_version'), await textOf(host.page, '.running_version')],
            ['1.0.1', '1.0.1'],
        );
        assert.equal(await visible(host.page, '.UpdateModal'), false);
        assert.equal(await textOf(host.page, '#login_log_lbl'), '');
    });

    test('a different version shows the update notice; a strict one cannot be dismissed', async () => {
        for (const strict of ['true', 'false']) {
            await server.admin('/admin/version', { version: '1.0.2', is_strickt_update: strict });
            await reloadLoginPage(host);
            await waitFor(() => visible(host.page, '.UpdateModal'), { what: 'the update notice' });
            assert.equal(await visible(host.page, '#UpdateModalCrossButton'), strict === 'false', strict);
            // The notice covers the form; the window icons stay above it, so
            // the terminal can still be closed.
            const covered = await host.page.evaluate(() =>
                ['#login_btn', '#close_btn', '.minimize_window'].map(selector => {
                    const box = document.querySelector(selector).getBoundingClientRect();
                    const top = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
                    return top.closest('.UpdateModal') !== null;
                }),
            );
            assert.deepEqual(covered, [true, false, false], strict);
            if (strict === 'false') {
                await host.page.click('#UpdateModalCrossButton');
                assert.equal(await visible(host.page, '.UpdateModal'), false);
            }
        }
        // "Update Now" hands the operator's download page to the system's
        // browser, at every press; the terminal opens no window of its own.
        await server.admin('/admin/version', { version: '1.0.2', is_strickt_update: 'true' });
        await reloadLoginPage(host);
        await waitFor(() => visible(host.page, '.UpdateModal'), { what: 'the update notice' });
        await host.page.click('.update_now');
        await host.page.click('.update_now');
        const handed = await waitFor(() => (browserOpened().length >= 2 ? browserOpened() : null), {
            what: 'the system browser',
        });
        assert.deepEqual(handed, [`${server.url}/download`, `${server.url}/download`]);
        assert.equal((await host.browser.pages()).length, 1);
        assert.equal(host.page.url(), START_PAGE);
        // The reference server's page tells the version to install and that it is compulsory.
        const download = await (await fetch(handed[0])).text();
        assert.match(download, /Version to install:\s*(<[^>]*>\s*)*1\.0\.2/);
        assert.match(download, /compulsory/);
        await server.admin('/admin/version', { version: '1.0.1', is_strickt_update: 'false' });
    });

    test('the page is set in the shipped face; a toast stays clear of the window icons', async () => {
        await reloadLoginPage(host);
        await host.page.evaluate(() => document.fonts.ready);
        for (const selector of ['.versions', '#login_btn', '.age_line']) {
            assert.deepEqual(await renderedFonts(host.page, selector), ['Noto Sans'], selector);
        }
        await host.page.evaluate(() =>
            SnackBar({ message: 'Login successful. Redirecting to game...', status: 'success', position: 'tr' }),
        );
        const overlaps = await host.page.evaluate(() => {
            const toast = document.querySelector('.js-snackbar-container--tr').lastElementChild.getBoundingClientRect();
            return ['#close_btn', '.minimize_window'].filter(selector => {
                const icon = document.querySelector(selector).getBoundingClientRect();
                return (
                    toast.left < icon.right &&
                    icon.left < toast.right &&
                    toast.top < icon.bottom &&
                    icon.top < toast.bottom
                );
            });
        });
        assert.deepEqual(overlaps, []);
    });

    test('Enter in a field does not log in; a refused login shows the message and brings the button back', async () => {
        await reloadLoginPage(host);
        await fillLogin(host.page, COUNTER.username, COUNTER.password);
        const logins = [];
        const onRequest = request => {
            if (request.url().includes('/api/counters/login') && request.method() === 'POST') logins.push(request);
        };
        host.page.on('request', onRequest);
        await host.page.keyboard.press('Enter');
        await host.page.focus('#username');
        await host.page.keyboard.press('Enter');
        // A login the presses had sent would be seen before this answer.
        await serverRoundTrip(host.page, server.url);
        host.page.off('request', onRequest);
        assert.equal(logins.length, 0, 'Enter sends no login');
        assert.equal(host.page.url(), START_PAGE);
        assert.equal(await host.page.evaluate(() => localStorage.getItem('token')), null);

        await fillLogin(host.page, COUNTER.username, 'wrong password');
        await host.page.click('#login_btn');
        await waitFor(() => noticeShown(host.page), { what: 'the notice' });
        assert.equal(await host.page.evaluate(() => Swal.getTitle().textContent), 'Invalid username or password');
        assert.equal(await visible(host.page, '#login_btn'), true);
        assert.equal(await visible(host.page, '#login_btn_loader'), false);
        assert.equal(await host.page.evaluate(() => document.querySelector('#password').value), 'wrong password');
        await host.page.evaluate(() => Swal.close());
    });

    test('a successful login stores the session over the earlier one and goes to game.html', async () => {
        await reloadLoginPage(host);
        await host.page.evaluate(() => {
            localStorage.setItem('user_name', 'Earlier Counter');
            localStorage.setItem('user_kept_field', 'kept');
            localStorage.setItem('token', 'earlier-token');
        });
        await fillLogin(host.page, COUNTER.username, COUNTER.password);
        await host.page.click('#login_btn');
        assert.equal(await visible(host.page, '#login_btn'), false, 'the button hides while the request is out');
        await waitForPage(host.page, 'app://localhost/game.html');
        const stored = await host.page.evaluate(async () => ({
            token: localStorage.getItem('token'),
            name: localStorage.getItem('user_name'),
            username: localStorage.getItem('user_username'),
            id: localStorage.getItem('user_id'),
            kept: localStorage.getItem('user_kept_field'),
            pin: localStorage.getItem('sl_pin'),
        }));
        assert.notEqual(stored.token, 'earlier-token');
        assert.ok(stored.token.length >= 32);
        assert.equal(stored.name, COUNTER.name);
        assert.equal(stored.username, COUNTER.username);
        assert.match(stored.id, /^\d+$/);
        assert.equal(stored.kept, 'kept');
        assert.ok(!stored.pin.includes(COUNTER.password));
        assert.match(stored.pin, /^pbkdf2-sha256\$\d+\$[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+$/);

        // The token works for the API.
        const balance = await fetch(`${server.url}/api/counters/get_balance`, {
            method: 'POST',
            headers: { Authorization: `Bearer ${stored.token}`, 'Content-Type': 'application/json' },
            body: JSON.stringify({ user_id: stored.id }),
        });
        assert.equal(balance.status, 200);
    });

    test('API calls: GET carries the request object as its query, the token comes from storage at each call', async () => {
        const outcome = await host.page.evaluate(async () => {
            const api = await import('/js/api.js');
            const results = {};
            results.url = api.api_url('/api/counters/getGameList/1', { id: 1, username: 'a b' });
            results.empty = api.api_url('/api/counters/get_message_box', {});
            results.markets = (await api.get('/api/counters/getMarkets')).success;
            localStorage.setItem('token', 'not-a-token');
            await api.post('/api/counters/get_balance', { user_id: localStorage.getItem('user_id') }).then(
                () => {
                    results.unexpected = true;
                },
                failure => {
                    results.answered = failure.answered;
                    results.message = failure.message;
                },
            );
            return results;
        });
        assert.equal(
            outcome.url,
            `${server.url}/api/counters/getGameList/1?%7B%22id%22%3A1%2C%22username%22%3A%22a%20b%22%7D`,
        );
        assert.equal(outcome.empty, `${server.url}/api/counters/get_message_box?%7B%7D`);
        assert.equal(outcome.markets, true);
        assert.equal(outcome.answered, true);
        assert.equal(typeof outcome.message, 'string');
        assert.equal(outcome.unexpected, undefined);
        // Notices queue: the game page's own (its market could not load on
        // this server) come first; the refusal's follows them.
        await waitFor(
            () =>
                host.page.evaluate(message => {
                    if (!window.Swal || !Swal.isVisible()) return false;
                    if (Swal.getTitle().textContent === message) return true;
                    Swal.close();
                    return false;
                }, outcome.message),
            { what: 'the notice of the refusal' },
        );
        await host.page.evaluate(() => Swal.close());
    });

    test('the screen-lock verifier accepts the login password only', async () => {
        await reloadLoginPage(host);
        const checks = await host.page.evaluate(async password => {
            const { check_lock_pin, set_lock_pin } = await import('/js/lock_pin.js');
            const stored = localStorage.getItem('sl_pin');
            const results = [
                await check_lock_pin(password),
                await check_lock_pin(password + ' '),
                await check_lock_pin(''),
            ];
            await set_lock_pin(password);
            results.push(localStorage.getItem('sl_pin') !== stored, await check_lock_pin(password));
            localStorage.removeItem('sl_pin');
            results.push(await check_lock_pin(password));
            return results;
        }, COUNTER.password);
        assert.deepEqual(checks, [true, false, false, true, true, false]);
    });
});

describe('login page without a server', () => {
    test('the status line says so, and Login comes back after the failure', async () => {
        const closedPort = await freePort();
        const host = await startHost({ config: { API_BASE_URL: `http://127.0.0.1:${closedPort}` } });
        try {
            await waitForPage(host.page, START_PAGE);
            await waitFor(async () => (await textOf(host.page, '#login_log_lbl')) !== '', {
                what: 'the status line',
            });
            assert.equal(await textOf(host.page, '#login_log_lbl'), 'Failed to fetch server version No Singnal!.');
            await fillLogin(host.page, 'someone', 'something');
            await host.page.click('#login_btn');
            await waitFor(() => noticeShown(host.page), { what: 'the notice' });
            assert.equal(await visible(host.page, '#login_btn'), true);
            assert.equal(await visible(host.page, '#login_btn_loader'), false);
        } finally {
            await host.stop();
        }
    });

    test('a login answered with success false is silent and brings the button back', async () => {
        const stub = http.createServer((request, response) => {
            const headers = {
                'Access-Control-Allow-Origin': 'app://localhost',
                'Access-Control-Allow-Headers': '*',
                'Content-Type': 'application/json',
            };
            if (request.method === 'OPTIONS') {
                response.writeHead(204, headers);
                response.end();
                return;
            }
            response.writeHead(200, headers);
            response.end(
                request.url.endsWith('/login')
                    ? JSON.stringify({ success: false, message: 'Account blocked', data: {} })
                    : JSON.stringify({
                          success: true,
                          message: '',
                          data: { current_version: [{ version: '1.0.1', is_strickt_update: 'false' }] },
                      }),
            );
        });
        await new Promise(resolve => stub.listen(0, '127.0.0.1', resolve));
        const host = await startHost({ config: { API_BASE_URL: `http://127.0.0.1:${stub.address().port}` } });
        try {
            await waitForPage(host.page, START_PAGE);
            await fillLogin(host.page, 'blocked', 'pw');
            await host.page.click('#login_btn');
            await waitFor(() => visible(host.page, '#login_btn'), { what: 'the button to come back' });
            await new Promise(resolve => setTimeout(resolve, 300));
            assert.deepEqual(
                await host.page.evaluate(() => [
                    Boolean(window.Swal && Swal.isVisible()),
                    document.querySelectorAll('.js-snackbar').length,
                    document.querySelector('#login_log_lbl').textContent,
                    document.querySelector('#username').value,
                    localStorage.getItem('token'),
                ]),
                [false, 0, '', 'blocked', null],
            );
        } finally {
            await host.stop();
            stub.close();
        }
    });

    test('server text with markup is shown as text', async () => {
        const markup = '<img src="x" id="injected" onerror="window.injected = true">Refused';
        const stub = http.createServer((request, response) => {
            const headers = {
                'Access-Control-Allow-Origin': 'app://localhost',
                'Access-Control-Allow-Headers': '*',
                'Content-Type': 'application/json',
            };
            if (request.method === 'OPTIONS') {
                response.writeHead(204, headers);
                response.end();
                return;
            }
            if (request.url.endsWith('/get_current_version')) {
                response.writeHead(200, headers);
                response.end(
                    JSON.stringify({
                        success: true,
                        message: '',
                        data: { current_version: [{ version: '<b id="bold">1.0.1</b>', is_strickt_update: 'false' }] },
                    }),
                );
                return;
            }
            response.writeHead(400, headers);
            response.end(JSON.stringify({ success: false, message: markup, data: {} }));
        });
        await new Promise(resolve => stub.listen(0, '127.0.0.1', resolve));
        const host = await startHost({ config: { API_BASE_URL: `http://127.0.0.1:${stub.address().port}` } });
        try {
            await waitForPage(host.page, START_PAGE);
            // The marked-up version differs from ours: dismiss the notice first.
            await waitFor(() => visible(host.page, '#UpdateModalCrossButton'), { what: 'the update notice' });
            await host.page.click('#UpdateModalCrossButton');
            await fillLogin(host.page, 'a', 'b');
            await host.page.click('#login_btn');
            await waitFor(() => noticeShown(host.page), { what: 'the notice' });
            const shown = await host.page.evaluate(() => ({
                title: Swal.getTitle().textContent,
                version: document.querySelector('.server_version').textContent,
                elements: [document.getElementById('injected'), document.getElementById('bold')].filter(Boolean).length,
                ran: window.injected === true,
            }));
            assert.deepEqual(shown, { title: markup, version: '<b id="bold">1.0.1</b>', elements: 0, ran: false });
        } finally {
            await host.stop();
            stub.close();
        }
    });
});
