'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startHost, waitForPage } = require('../lib/host');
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
        await host.page.addScriptTag({ url: 'app://localhost/js/sound.js' });
        host.page.on('request', request => {
            const match = request.url().match(/\/assests\/sounds\/(\w+)\.mp3$/);
            if (match) soundRequests.push(match[1]);
        });
    });
    after(() => host && host.stop());

    test('with the switch off nothing plays and nothing is spoken', async () => {
        await host.page.evaluate(() => {
            is_sound_on = false;
            playSound('new_result_sound');
            speakText('Result Published For Game Round 10:15 AM');
        });
        await wait(1000);
        assert.deepEqual(soundRequests, []);
        assert.deepEqual(await host.page.evaluate(() => __HOST__.speech.pending()), []);
    });

    test('with the switch on each call plays its own sound', async () => {
        await host.page.evaluate(() => {
            is_sound_on = true;
            playSound('bet_place_sound');
            playSound('bet_place_sound');
            playSound('win_sound');
        });
        await waitFor(() => soundRequests.length >= 3, { what: 'three sound requests' });
        assert.deepEqual(soundRequests.sort(), ['bet_place_sound', 'bet_place_sound', 'win_sound']);
    });

    test('sentences asked in quick succession are spoken one after another, in order', async () => {
        const sentences = ['Wellcome to Vantoria', 'Result Published For Game Round 10:15 AM',
            'Congratulation! You Win Rupees 900'];
        await host.page.evaluate(sentences => { sentences.forEach(speakText); }, sentences);
        await waitFor(async () => (await host.page.evaluate(() => __HOST__.speech.pending())).length === 3,
            { what: 'the speech queue' });
        assert.deepEqual(await host.page.evaluate(() => __HOST__.speech.pending()), sentences);
    });
});
