'use strict';
// Opens the game screen for a counter of the reference server: the session
// keys the login page would write (token, user_ fields, screen-lock
// verifier) are put into the web view's storage, then game.html is loaded.
const crypto = require('node:crypto');
const { startHost, waitForPage } = require('../lib/host');
const { waitFor } = require('../lib/processes');

const START_PAGE = 'app://localhost/index.html';
const GAME_PAGE = 'app://localhost/game.html';

async function loginReply(server, username, password) {
    const response = await fetch(`${server.url}/api/counters/login`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ username, password }),
    });
    const reply = await response.json();
    if (!reply.success) throw new Error(`login refused: ${reply.message}`);
    return reply.data;
}

// The screen-lock verifier the login keeps of a password (its stored form).
function lockPinVerifier(password) {
    const iterations = 310000;
    const salt = crypto.randomBytes(16);
    const digest = crypto.pbkdf2Sync(String(password), salt, iterations, 32, 'sha256');
    return ['pbkdf2-sha256', iterations, salt.toString('base64'), digest.toString('base64')].join('$');
}

// storage: extra keys (null removes one) written before the game screen loads.
async function openGameScreen(host, server, counter, storage = {}) {
    const session = await loginReply(server, counter.username, counter.password);
    if (!host.page.url().startsWith('app://localhost/')) await host.page.goto(START_PAGE);
    // A host just started may still be loading its start page.
    await waitForPage(host.page);
    await host.page.evaluate(
        async (session, verifier, storage) => {
            localStorage.setItem('token', session.token);
            for (const [field, value] of Object.entries(session.user))
                localStorage.setItem('user_' + field, String(value));
            localStorage.setItem('sl_pin', verifier);
            for (const [key, value] of Object.entries(storage)) {
                if (value === null) localStorage.removeItem(key);
                else localStorage.setItem(key, value);
            }
        },
        session,
        lockPinVerifier(counter.password),
        storage,
    );
    await host.page.goto(GAME_PAGE);
    await waitForPage(host.page, GAME_PAGE);
    return session;
}

// Waits until the cover has gone and the game view shows.
async function waitForGameView(page) {
    await waitFor(() => page.evaluate(() => $('#loader_wrapper').is(':hidden') && $('#game_div').is(':visible')), {
        what: 'the game view',
        timeoutMs: 15000,
    });
}

// A terminal of the test's own against server, showing the game screen of
// counter. options: storage (as for openGameScreen), host (more options of
// startHost), beforeOpen (called with the host before the game screen
// loads, to watch its start).
async function startGameTerminal(server, counter, options = {}) {
    const hostOptions = options.host || {};
    const host = await startHost({
        ...hostOptions,
        config: { API_BASE_URL: server.url, ...hostOptions.config },
    });
    try {
        if (options.beforeOpen) await options.beforeOpen(host);
        await openGameScreen(host, server, counter, options.storage);
        await waitForGameView(host.page);
        return host;
    } catch (error) {
        await host.stop();
        throw error;
    }
}

// Resolves once the game clock has ticked count more times. A tick ends by
// writing the date and time, so what the ticks do has been done by then.
function clockTicks(page, count = 1) {
    return page.evaluate(
        count =>
            new Promise(resolve => {
                let ticks = 0;
                const observer = new MutationObserver(() => {
                    ticks += 1;
                    if (ticks < count) return;
                    observer.disconnect();
                    resolve();
                });
                observer.observe(document.querySelector('.current_date_time'), {
                    childList: true,
                    characterData: true,
                    subtree: true,
                });
            }),
        count,
    );
}

// The full chart opens with the screen collapsed around it; the open arrow
// shows the draw list, the chart strip and the results row again.
async function openChartMenu(page) {
    await waitFor(() => page.evaluate(() => $('.arro_open').is(':visible')), { what: 'the open arrow' });
    await page.click('.arro_open');
}

// Chooses a market in the market modal, as the counter does.
async function chooseMarket(page, name) {
    await page.click('#all_bazar');
    await waitFor(
        () =>
            page.evaluate(
                name =>
                    $('#bazar_modal').is(':visible') &&
                    $('.bazar_buttons_list .button-bazar').filter((i, b) => b.textContent === name).length === 1,
                name,
            ),
        { what: `${name} in the market modal` },
    );
    await page.evaluate(
        name =>
            $('.bazar_buttons_list .button-bazar')
                .filter((i, b) => b.textContent === name)[0]
                .click(),
        name,
    );
}

// The title of the notice dialog shown, or null.
function noticeTitle(page) {
    return page.evaluate(() => (window.Swal && Swal.isVisible() ? Swal.getTitle().textContent : null));
}

async function waitForNotice(page, text) {
    await waitFor(async () => (await noticeTitle(page)) === text, { what: `the notice "${text}"` }).catch(
        async error => {
            error.message += ` (shown: ${await noticeTitle(page)})`;
            throw error;
        },
    );
}

// A dialog closed fades out over the page: a click before its container
// has gone lands on the container.
async function waitForDialogGone(page) {
    await waitFor(() => page.evaluate(() => !document.querySelector('.swal2-container')), { what: 'the dialog to go' });
}

// Closes the dialog and waits until it has gone and given the focus back:
// sweetalert2 removes its container and 100 ms later focuses what had the
// focus before, so typing right after the removal could lose keys to it.
async function closeNotice(page) {
    await page.evaluate(
        () =>
            new Promise(resolve => {
                if (!document.querySelector('.swal2-container')) return resolve();
                new MutationObserver((changes, observer) => {
                    if (document.querySelector('.swal2-container')) return;
                    observer.disconnect();
                    setTimeout(resolve, 100); // after the dialog's own focus timer, set as it removed the container
                }).observe(document.body, { childList: true });
                Swal.close();
            }),
    );
}

// Records the name of every sound player the page creates in
// window.soundLog (the engine caches repeated sound requests, so players are
// counted rather than requests).
function recordSounds(page) {
    return page.evaluate(() => {
        window.soundLog = [];
        const RealAudio = window.Audio;
        window.Audio = function (source) {
            window.soundLog.push(String(source).replace(/^.*\/(\w+)\.mp3$/, '$1'));
            return new RealAudio(source);
        };
    });
}

// Key presses as a scanner sends them, timed by the page's own timers (the
// test's calls into the page can be late on a busy machine, and the barcode
// capture is about the gaps between keys). steps: [character or 'Enter',
// gap after it in ms; 0 presses the next key at once]. Each key goes down, then presses, on the focused
// element and bubbles like a typed one; a character whose key nothing
// stopped goes into the focused text field, as typing puts it there.
function pressKeys(page, steps) {
    return page.evaluate(
        steps =>
            new Promise(resolve => {
                const press = code => {
                    const target = document.activeElement || document.body;
                    const key = code === 13 ? 'Enter' : String.fromCharCode(code);
                    let typed = true;
                    for (const type of ['keydown', 'keypress']) {
                        typed =
                            target.dispatchEvent(
                                new KeyboardEvent(type, {
                                    bubbles: true,
                                    cancelable: true,
                                    key,
                                    charCode: code,
                                    keyCode: code,
                                    which: code,
                                }),
                            ) && typed;
                    }
                    if (typed && code !== 13 && target.matches('input[type="text"], input:not([type]), textarea'))
                        document.execCommand('insertText', false, key);
                };
                const next = index => {
                    if (index === steps.length) return resolve();
                    const [text, gapMs] = steps[index];
                    if (text === 'Enter') press(13);
                    else press(text.charCodeAt(0));
                    // No gap: the next key in the same task.
                    if (gapMs === 0) next(index + 1);
                    else setTimeout(() => next(index + 1), gapMs);
                };
                next(0);
            }),
        steps,
    );
}

// The steps of a scan: every character, then Enter.
const scan = (text, gapMs = 20) => [...text].map(character => [character, gapMs]).concat([['Enter', 20]]);

module.exports = {
    START_PAGE,
    GAME_PAGE,
    openGameScreen,
    waitForGameView,
    startGameTerminal,
    clockTicks,
    openChartMenu,
    chooseMarket,
    loginReply,
    recordSounds,
    noticeTitle,
    waitForNotice,
    waitForDialogGone,
    closeNotice,
    pressKeys,
    scan,
};
