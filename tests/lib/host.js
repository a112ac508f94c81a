'use strict';
// Starts the real host under its own X display with a temporary HOME, so
// that its database and browser storage are the test's own, and connects to
// it over the DevTools protocol.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const puppeteer = require('puppeteer-core');
const { freePort, startProcess, stopProcess, waitFor } = require('./processes');
const { startXvfb } = require('./xvfb');

const IDENTIFIER = 'com.vantoria.app';
const DIST_DIR = process.env.VANTORIA_DIST_DIR || path.resolve(__dirname, '../../build/dist');

// The per-user folders of one simulated user.
function makeUserHome(prefix = 'vantoria-home-') {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    const folders = {
        home,
        configHome: path.join(home, '.config'),
        dataHome: path.join(home, '.local', 'share'),
        runtimeDir: path.join(home, 'runtime'),
    };
    folders.appConfig = path.join(folders.configHome, IDENTIFIER);
    fs.mkdirSync(folders.runtimeDir, { recursive: true, mode: 0o700 });
    fs.mkdirSync(folders.dataHome, { recursive: true });
    return folders;
}

function writeInstallationConfig(user, config) {
    fs.mkdirSync(user.appConfig, { recursive: true });
    fs.writeFileSync(path.join(user.appConfig, 'config.json'), JSON.stringify(config));
}

function getJson(url) {
    return new Promise((resolve, reject) => {
        http.get(url, response => {
            let body = '';
            response.on('data', chunk => {
                body += chunk;
            });
            response.on('end', () => {
                try {
                    resolve(JSON.parse(body));
                } catch (error) {
                    reject(error);
                }
            });
        }).on('error', reject);
    });
}

// Places a copy of an executable in folder (a hard link where the file
// system allows) and returns its path.
function placeExecutable(executable, folder) {
    fs.mkdirSync(folder, { recursive: true });
    const placed = path.join(folder, path.basename(executable));
    try {
        fs.linkSync(executable, placed);
    } catch {
        fs.copyFileSync(executable, placed);
    }
    return placed;
}

// A runnable terminal of the test's own in folder: the host with the printer
// program, its configuration and fonts at resources/printer/ beside it, and
// no receipts yet. The host runs the printer program found beside itself.
function installTerminal(folder, executable = path.join(DIST_DIR, 'vantoria')) {
    const printerDir = path.join(folder, 'resources', 'printer');
    fs.cpSync(path.join(DIST_DIR, 'resources', 'printer'), printerDir, { recursive: true });
    fs.rmSync(path.join(printerDir, 'receipts'), { recursive: true, force: true });
    return {
        executable: placeExecutable(executable, folder),
        printerDir,
        receiptsDir: path.join(printerDir, 'receipts'),
    };
}

// options: executable (default build/dist/vantoria), cwd (default its
// folder), user (from makeUserHome, reused across restarts), config
// (config.json contents), env (extra variables).
async function startHost(options = {}) {
    const executable = options.executable || path.join(DIST_DIR, 'vantoria');
    const user = options.user || makeUserHome();
    if (options.config) writeInstallationConfig(user, options.config);
    const xvfb = await startXvfb(options.screen);
    const debugPort = await freePort();
    const env = {
        ...process.env,
        HOME: user.home,
        XDG_CONFIG_HOME: user.configHome,
        XDG_DATA_HOME: user.dataHome,
        XDG_RUNTIME_DIR: user.runtimeDir,
        DISPLAY: xvfb.display,
        QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
        ...options.env,
    };
    // Chromium's sandbox cannot run as root; a normal user keeps it.
    if (process.getuid && process.getuid() === 0) env.QTWEBENGINE_DISABLE_SANDBOX = '1';

    const spawnedAt = Date.now();
    const child = startProcess(executable, [], { cwd: options.cwd || path.dirname(executable), env });
    const host = { child, executable, env, user, xvfb, debugPort, spawnedAt, browser: null, page: null };
    host.stop = async () => {
        if (host.browser) await host.browser.disconnect().catch(() => {});
        const ended = await stopProcess(child);
        await xvfb.stop();
        return ended;
    };
    try {
        await waitFor(
            async () => {
                if (child.exitCode !== null) throw new Error(`host ended early (${child.exitCode}): ${child.output}`);
                const targets = await getJson(`http://127.0.0.1:${debugPort}/json/list`).catch(() => null);
                return targets && targets.some(target => target.type === 'page');
            },
            { what: 'the host to open its page' },
        );
        host.browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${debugPort}`, defaultViewport: null });
        host.page = await waitFor(async () => (await host.browser.pages())[0], { what: 'the page target' });
        return host;
    } catch (error) {
        await host.stop();
        throw error;
    }
}

// Waits until the page has finished loading url (or any page when omitted).
async function waitForPage(page, url) {
    await waitFor(
        async () => {
            const state = await page.evaluate(() => [location.href, document.readyState]).catch(() => null);
            return state && (!url || state[0] === url) && state[1] === 'complete';
        },
        { what: `page ${url || ''} to load` },
    );
}

// Runs fn in the page when fn ends the program: the program may close the
// page before the engine's answer to the evaluation comes back, which is not
// an error here. Any other failure is.
async function evaluateClosing(page, fn) {
    try {
        await page.evaluate(fn);
    } catch (error) {
        if (!/Target closed|Session closed|Connection closed|Execution context was destroyed/.test(error.message))
            throw error;
    }
}

module.exports = {
    DIST_DIR,
    IDENTIFIER,
    makeUserHome,
    writeInstallationConfig,
    placeExecutable,
    installTerminal,
    startHost,
    waitForPage,
    evaluateClosing,
};
