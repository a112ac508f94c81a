'use strict';
// Waits on what the page does rather than on the clock: a change of an
// element's content, a turn of the page's event loop, a timer of the page's
// own, and a probe through the server that orders after the requests the
// page has sent so far.

// Arms a watch on the content of the element the selector finds; the
// function returned resolves once that content has changed (at once if it
// has changed since). Arm it before the action that changes it.
async function watchContent(page, selector) {
    const watch = await page.evaluateHandle(selector => {
        const target = document.querySelector(selector);
        if (!target) throw new Error(`nothing matches ${selector}`);
        return {
            changed: new Promise(resolve => {
                const observer = new MutationObserver(() => {
                    observer.disconnect();
                    resolve();
                });
                observer.observe(target, { childList: true, characterData: true, subtree: true });
            }),
        };
    }, selector);
    return async () => {
        await page.evaluate(watch => watch.changed, watch);
        await watch.dispose();
    };
}

// Sends a request from the page to the server and waits for its answer. A
// page's requests leave and are reported in the order it makes them, so
// once this answer is back every request the page had made before it has
// been seen by the test's 'request' listeners.
async function serverRoundTrip(page, serverUrl) {
    await page.evaluate(
        url =>
            fetch(url, { cache: 'no-store' }).then(
                response => response.text(),
                () => null,
            ),
        `${serverUrl}/round-trip-of-the-test`,
    );
}

// Resolves after the page's next frame and the task after it: what an event
// handled before this call does at once (its microtasks included) is done.
function pageTurn(page) {
    return page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve))));
}

// For a delay that is the behaviour under test (a window that gathers
// events, say) and announces its end by nothing: a timer set now in the
// page fires after every timer the page set before it that is due no
// later, and then the tasks those queued (a page turn) have run.
async function pageTimer(page, delayMs) {
    await page.evaluate(delayMs => new Promise(resolve => setTimeout(resolve, delayMs)), delayMs);
    await pageTurn(page);
}

module.exports = { watchContent, pageTurn, pageTimer, serverRoundTrip };
