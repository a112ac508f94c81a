'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { startHost, makeUserHome, waitForPage, evaluateClosing } = require('../lib/host');
const { startProcess, waitFor } = require('../lib/processes');

const FIXTURE_HOST = process.env.VANTORIA_FIXTURE_HOST;
const START_PAGE = 'app://localhost/index.html';

// A page of another origin, on loopback.
function startOutsideSite() {
    const page = `<!DOCTYPE html><html><head><script>
        window.found = { host: typeof __HOST__, transport: typeof qt };</script></head><body>outside</body></html>`;
    const server = http.createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html' });
        response.end(page);
    });
    return new Promise(resolve =>
        server.listen(0, '127.0.0.1', () =>
            resolve({
                url: `http://127.0.0.1:${server.address().port}/outside.html`,
                close: () => new Promise(done => server.close(done)),
            }),
        ),
    );
}

// Registers, for this user only, a default handler of web and mail addresses
// that records what it is given.
function registerRecordingHandler(user) {
    const record = path.join(user.home, 'opened.txt');
    const script = path.join(user.home, 'record-link.sh');
    fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
    const applications = path.join(user.dataHome, 'applications');
    fs.mkdirSync(applications, { recursive: true });
    fs.writeFileSync(
        path.join(applications, 'vantoria-test-recorder.desktop'),
        `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;\n`,
    );
    fs.mkdirSync(user.configHome, { recursive: true });
    fs.writeFileSync(
        path.join(user.configHome, 'mimeapps.list'),
        '[Default Applications]\nx-scheme-handler/https=vantoria-test-recorder.desktop\n' +
            'x-scheme-handler/mailto=vantoria-test-recorder.desktop\n',
    );
    return () => (fs.existsSync(record) ? fs.readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
}

describe('host with the fixture file set', () => {
    let host;
    let openedLinks;
    before(async () => {
        const user = makeUserHome();
        openedLinks = registerRecordingHandler(user);
        host = await startHost({ executable: FIXTURE_HOST, user });
        await waitForPage(host.page, START_PAGE);
    });
    after(() => host && host.stop());

    test('the window covers the whole screen and the bridge exists before the first page script', async () => {
        const seen = await host.page.evaluate(() => ({
            size: [innerWidth, innerHeight, screen.width, screen.height],
            first: window.bridgeAtFirstScript,
        }));
        assert.deepEqual(seen.size, [1366, 768, 1366, 768]);
        assert.deepEqual(seen.first, {
            host: 'object',
            invoke: 'function',
            sqlLoad: 'function',
            storeLoad: 'function',
            getVersion: 'function',
        });
    });

    test("started from a shell, the host does not print the web engine's start-up parameters", () => {
        assert.doesNotMatch(host.child.output, /Init Parameters|qt\.webenginecontext/);
    });

    test('the program tells its version; calls the pages do not make are refused by the relay', async () => {
        const outcome = await host.page.evaluate(async () => {
            // Sent as the bridge sends, past window.__HOST__, which lacks them.
            const rawCall = (object, method, args) =>
                new Promise(resolve => {
                    const id = `raw-${object}.${method}`;
                    const listener = event => {
                        const reply = JSON.parse(event.detail);
                        if (reply.id !== id) return;
                        document.removeEventListener('vantoria-host-reply', listener);
                        resolve(reply);
                    };
                    document.addEventListener('vantoria-host-reply', listener);
                    document.dispatchEvent(
                        new CustomEvent('vantoria-host-request', {
                            detail: JSON.stringify({ id, object, method, args }),
                        }),
                    );
                });
            const db = await __HOST__.sql.load('sqlite:mydatabase.db');
            return {
                version: await __HOST__.app.getVersion(),
                onPage: [typeof __HOST__.app.getName, typeof __HOST__.app.getFrameworkVersion, typeof db.close],
                refused: [
                    await rawCall('app', 'getName', []),
                    await rawCall('app', 'getFrameworkVersion', []),
                    await rawCall('sql', 'close', [db.path]),
                    await rawCall('app', 'getVersion', ['extra']),
                ],
            };
        });
        assert.equal(outcome.version, '1.0.1');
        assert.deepEqual(outcome.onPage, ['undefined', 'undefined', 'undefined']);
        assert.deepEqual(
            outcome.refused.map(({ ok, value }) => ({ ok, value })),
            [
                { ok: false, value: 'app.getName is not available to the pages' },
                { ok: false, value: 'app.getFrameworkVersion is not available to the pages' },
                { ok: false, value: 'sql.close is not available to the pages' },
                { ok: false, value: 'app.getVersion takes 0 arguments' },
            ],
        );
    });

    test('commands: greet answers with the name; unknown names and bad arguments reject with a text', async () => {
        const outcomes = await host.page.evaluate(async () => {
            const settle = promise =>
                promise.then(
                    value => ({ ok: value }),
                    error => ({ error }),
                );
            return {
                greet: await settle(__HOST__.core.invoke('greet', { name: 'Asha Pawar' })),
                unknown: await settle(__HOST__.core.invoke('format_disk', {})),
                greetNoName: await settle(__HOST__.core.invoke('greet', {})),
                greetNumber: await settle(__HOST__.core.invoke('greet', { name: 7 })),
                printNoTicket: await settle(__HOST__.core.invoke('print_recipt', { lnMode: 'en' })),
                printNumber: await settle(__HOST__.core.invoke('print_recipt', { ticketData: 42, lnMode: 'en' })),
                printNoArgs: await settle(__HOST__.core.invoke('print_recipt')),
                oldReceiptName: await settle(
                    __HOST__.core.invoke('print_receipt', { ticketData: 'e30=', lnMode: 'en' }),
                ),
            };
        });
        assert.equal(typeof outcomes.greet.ok, 'string');
        assert.match(outcomes.greet.ok, /Asha Pawar/);
        const refusals = {
            unknown: /format_disk/,
            greetNoName: /`name`/,
            greetNumber: /`name`/,
            printNoTicket: /`ticketData`/,
            printNumber: /`ticketData`/,
            printNoArgs: /`ticketData`/,
            oldReceiptName: /print_receipt not found/,
        };
        for (const [name, reason] of Object.entries(refusals)) assert.match(String(outcomes[name].error), reason, name);
    });

    test('a call the host leaves unanswered rejects at its time limit; its late answer is dropped', async () => {
        const outcome = await host.page.evaluate(async () => {
            // The host answers, but the answer is held back from the bridge
            // until the call's time limit has passed.
            const held = [];
            const holdBack = event => {
                event.stopImmediatePropagation();
                held.push(event.detail);
            };
            window.addEventListener('vantoria-host-reply', holdBack, true);
            const unanswered = await __HOST__.app.getVersion().then(
                value => ({ value }),
                error => ({ error }),
            );
            window.removeEventListener('vantoria-host-reply', holdBack, true);
            for (const detail of held) document.dispatchEvent(new CustomEvent('vantoria-host-reply', { detail }));
            return {
                unanswered,
                heldBack: held.map(detail => JSON.parse(detail).ok),
                next: await __HOST__.app.getVersion(),
            };
        });
        assert.deepEqual(outcome.unanswered, { error: 'app.getVersion got no answer from the host within 10 s' });
        assert.deepEqual(outcome.heldBack, [true]);
        assert.equal(outcome.next, '1.0.1');
    });

    test('the key-value store keeps pairs in a named file and refuses paths', async () => {
        const outcome = await host.page.evaluate(async () => {
            const store = await __HOST__.store.load('settings.json');
            await store.set('printer', { width: 58 });
            const refused = await __HOST__.store.load('../outside.json').then(
                () => null,
                error => error,
            );
            return { value: await store.get('printer'), missing: await store.get('nothing'), refused };
        });
        assert.deepEqual(outcome.value, { width: 58 });
        assert.equal(outcome.missing, null);
        assert.match(outcome.refused, /plain file name/);
        const file = path.join(host.user.appConfig, 'settings.json');
        assert.deepEqual(JSON.parse(fs.readFileSync(file, 'utf8')), { printer: { width: 58 } });
    });

    test('scripts stored as .txt under js/ run, and unknown paths fall back in order', async () => {
        assert.equal(await host.page.evaluate(() => window.scriptFromTxtRan), true);
        const titles = {};
        for (const [request, title] of [
            ['sub', 'Sub index'],
            ['page', 'Plain page'],
            ['no/such/file.js', 'Host fixture'],
        ]) {
            await host.page.goto(`app://localhost/${request}`);
            titles[request] = await host.page.title();
            assert.equal(titles[request], title, request);
        }
        await host.page.goto(START_PAGE);
    });

    test('pages and frames of another origin, and our own frames, get no bridge', async () => {
        const outside = await startOutsideSite();
        try {
            await host.page.goto(`app://localhost/frame-host.html?outside=${encodeURIComponent(outside.url)}`);
            const frames = await waitFor(
                () => {
                    const byName = Object.fromEntries(host.page.frames().map(frame => [frame.url(), frame]));
                    return byName[outside.url] && byName['app://localhost/frame.html'] ? byName : null;
                },
                { what: 'both frames' },
            );
            for (const url of [outside.url, 'app://localhost/frame.html']) {
                await waitFor(() => frames[url].evaluate(() => document.readyState === 'complete'), { what: url });
                assert.deepEqual(
                    await frames[url].evaluate(() => [typeof __HOST__, typeof qt]),
                    ['undefined', 'undefined'],
                    url,
                );
            }

            await host.page.goto(outside.url);
            assert.deepEqual(await host.page.evaluate(() => window.found), {
                host: 'undefined',
                transport: 'undefined',
            });
            assert.deepEqual(await host.page.evaluate(() => [typeof __HOST__, typeof qt]), ['undefined', 'undefined']);

            // Back on our own origin the bridge works again.
            await host.page.goto(START_PAGE);
            assert.match(await host.page.evaluate(() => __HOST__.app.getVersion()), /^\d+\.\d+\.\d+$/);
        } finally {
            await outside.close();
        }
    });

    test('a window opened by script shows the page in a window of its own, without the bridge', async () => {
        const outside = await startOutsideSite();
        try {
            await host.page.goto(START_PAGE);
            const opened = new Promise(resolve => host.browser.once('targetcreated', resolve));
            await host.page.evaluate(url => {
                window.open(url, '_blank');
            }, outside.url);
            const popup = await (await opened).page();
            await waitForPage(popup, outside.url);
            assert.deepEqual(await popup.evaluate(() => [window.found, typeof __HOST__]), [
                { host: 'undefined', transport: 'undefined' },
                'undefined',
            ]);
            assert.equal(host.page.url(), START_PAGE);
            await popup.evaluate(() => window.close());
            await waitFor(async () => (await host.browser.pages()).length === 1, { what: 'the popup to close' });
        } finally {
            await outside.close();
        }
    });

    test('a _blank link to a web or mail address goes to the system handler and the page stays', async () => {
        await host.page.goto(START_PAGE);
        await host.page.click('#web-link');
        await host.page.click('#mail-link');
        const opened = await waitFor(() => (openedLinks().length >= 2 ? openedLinks() : null), { what: 'the handler' });
        assert.deepEqual(opened.sort(), ['https://vantoria.example/help?x=1', 'mailto:desk@vantoria.example']);
        assert.equal(host.page.url(), START_PAGE);
        assert.equal((await host.browser.pages()).length, 1);
    });
});

describe('host lifetime', () => {
    test('local storage written by a page survives a restart after SIGTERM', async () => {
        const user = makeUserHome();
        const first = await startHost({ executable: FIXTURE_HOST, user });
        await waitForPage(first.page, START_PAGE);
        await first.page.evaluate(() => localStorage.setItem('token', 'kept-across-restarts'));
        const ended = await first.stop();
        assert.deepEqual(ended, { code: 0, signal: null });

        const second = await startHost({ executable: FIXTURE_HOST, user });
        try {
            await waitForPage(second.page, START_PAGE);
            assert.equal(await second.page.evaluate(() => localStorage.getItem('token')), 'kept-across-restarts');
        } finally {
            await second.stop();
        }
    });

    test('a second start on the profile brings the running window forward and ends; another profile starts', async () => {
        const user = makeUserHome();
        const hosts = [await startHost({ executable: FIXTURE_HOST, user })];
        try {
            const [first] = hosts;
            await waitForPage(first.page, START_PAGE);
            const again = startProcess(first.executable, [], { cwd: path.dirname(first.executable), env: first.env });
            assert.deepEqual(await again.exited, { code: 0, signal: null });
            assert.match(again.output, /already running for this user/);
            await waitFor(() => /another start on this profile/.test(first.child.output), { what: 'the request' });
            await waitFor(() => first.page.evaluate(() => document.hasFocus()), {
                what: 'the window to take the focus',
            });

            hosts.push(await startHost({ executable: FIXTURE_HOST }));
            await waitForPage(hosts[1].page, START_PAGE);
        } finally {
            for (const host of hosts) await host.stop();
        }
    });

    test('a terminal that crashed does not keep the next start out', async () => {
        const user = makeUserHome();
        const crashed = await startHost({ executable: FIXTURE_HOST, user });
        await waitForPage(crashed.page, START_PAGE);
        process.kill(-crashed.child.pid, 'SIGKILL'); // the host and its helpers, as a crash leaves them
        await crashed.child.exited;
        await crashed.stop();
        const next = await startHost({ executable: FIXTURE_HOST, user });
        try {
            await waitForPage(next.page, START_PAGE);
        } finally {
            await next.stop();
        }
    });

    test('close_window ends the process with status 0', async () => {
        const host = await startHost({ executable: FIXTURE_HOST });
        try {
            await waitForPage(host.page, START_PAGE);
            await evaluateClosing(host.page, () => {
                __HOST__.core.invoke('close_window');
            });
            assert.deepEqual(await host.child.exited, { code: 0, signal: null });
        } finally {
            await host.stop();
        }
    });
});
