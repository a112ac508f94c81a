'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const path = require('node:path');
const { startHost, waitForPage, makeUserHome, evaluateClosing } = require('../lib/host');
const { waitFor } = require('../lib/processes');

const START_PAGE = 'app://localhost/index.html';
const wait = ms => new Promise(resolve => setTimeout(resolve, ms));

// The sound helpers run in the real host on the start page. Sounds are seen
// as the web view's requests for their files; speech as the host's queue
// (these machines have no audio sink, so the first utterance never ends and
// the queue keeps the order it was given).
describe('sound and speech', () => {
    let host;
    const soundRequests = [];
    before(async () => {
        host = await startHost({});
        await waitForPage(host.page, START_PAGE);
        host.page.on('request', request => {
            const match = request.url().match(/\/assests\/sounds\/(\w+)\.mp3$/);
            if (match) soundRequests.push(match[1]);
        });
    });
    after(() => host && host.stop());

    test('with the switch off nothing plays and nothing is spoken', async () => {
        await host.page.evaluate(async () => {
            const sound = await import('/js/sound.js');
            sound.set_sound_on(false);
            sound.play_sound('new_result_sound');
            sound.speak('Result Published For Game Round 10:15 AM');
        });
        // A sound played with the switch on marks the moment: the page's
        // requests are seen in the order it makes them, so a sound of the
        // calls above would have come first. The host answers in the order
        // asked, so an utterance would already be queued.
        await host.page.evaluate(async () => {
            const sound = await import('/js/sound.js');
            sound.set_sound_on(true);
            sound.play_sound('change_chart_sound');
            sound.set_sound_on(false);
        });
        await waitFor(() => soundRequests.length > 0, { what: 'the marking sound' });
        assert.deepEqual(soundRequests.splice(0), ['change_chart_sound']);
        assert.deepEqual(await host.page.evaluate(() => __HOST__.speech.pending()), []);
    });

    test('with the switch on each call plays its own sound', async () => {
        await host.page.evaluate(async () => {
            const sound = await import('/js/sound.js');
            sound.set_sound_on(true);
            sound.play_sound('bet_place_sound');
            sound.play_sound('bet_place_sound');
            sound.play_sound('win_sound');
        });
        await waitFor(() => soundRequests.length >= 3, { what: 'three sound requests' });
        assert.deepEqual(soundRequests.sort(), ['bet_place_sound', 'bet_place_sound', 'win_sound']);
    });

    test('sentences asked in quick succession are spoken one after another, in order', async () => {
        const sentences = [
            'Wellcome to Vantoria',
            'Result Published For Game Round 10:15 AM',
            'Congratulation! You Win Rupees 900',
        ];
        await host.page.evaluate(async sentences => {
            const { speak } = await import('/js/sound.js');
            sentences.forEach(speak);
        }, sentences);
        await waitFor(async () => (await host.page.evaluate(() => __HOST__.speech.pending())).length === 3, {
            what: 'the speech queue',
        });
        assert.deepEqual(await host.page.evaluate(() => __HOST__.speech.pending()), sentences);
    });
});

// A speech service that takes the connection and never answers: the host's
// speech thread then waits in the speech library for as long as the service
// is silent, as it does on a machine without audio output.
function startSilentSpeechService(folder) {
    const socketPath = path.join(folder, 'silent-speechd.sock');
    const connections = [];
    const server = net.createServer(connection => connections.push(connection));
    return new Promise(resolve =>
        server.listen(socketPath, () =>
            resolve({
                address: `unix_socket:${socketPath}`,
                connections,
                close: () => {
                    connections.forEach(connection => connection.destroy());
                    server.close();
                },
            }),
        ),
    );
}

describe('closing while the speech service does not answer', () => {
    const cases = [
        ['SIGTERM', host => process.kill(host.child.pid, 'SIGTERM')],
        ['SIGINT', host => process.kill(host.child.pid, 'SIGINT')],
        ['the close icon', host => evaluateClosing(host.page, () => document.querySelector('#close_btn').click())],
    ];
    for (const [how, close] of cases) {
        test(`${how} ends the process at once with status 0, keeping local storage`, async () => {
            const user = makeUserHome();
            const speechService = await startSilentSpeechService(user.home);
            let host = await startHost({ user, env: { SPEECHD_ADDRESS: speechService.address } });
            try {
                await waitForPage(host.page, START_PAGE);
                await host.page.evaluate(() => {
                    localStorage.setItem('kept_through_close', 'yes');
                    __HOST__.speech.say('Wellcome to Vantoria');
                });
                await waitFor(() => speechService.connections.length > 0, { what: 'the speech connection' });
                await close(host);
                // Far more than the host's own wait, far less than the
                // silence it must not wait for.
                const ended = await Promise.race([host.child.exited, wait(8000).then(() => 'still running')]);
                assert.deepEqual(ended, { code: 0, signal: null });
            } finally {
                await host.stop();
                speechService.close();
            }
            host = await startHost({ user });
            try {
                await waitForPage(host.page, START_PAGE);
                assert.equal(await host.page.evaluate(() => localStorage.getItem('kept_through_close')), 'yes');
            } finally {
                await host.stop();
            }
        });
    }
});
