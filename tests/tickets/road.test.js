'use strict';
// The whole road on the real host with the real printer program against the
// reference server: bets on several charts, Bet, the receipt and its
// barcode, the result, the scanned claim and the win; refusals and a double
// press. Answers lost on the network are the fault suite's.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHost, installTerminal } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const {
    openGameScreen,
    waitForGameView,
    recordSounds,
    noticeTitle,
    waitForNotice: waitForNoticeOf,
    closeNotice: closeNoticeOf,
    pressKeys,
    scan,
} = require('../game/game_helpers');
const { pageCall } = require('../lib/page_modules');
const {
    chooseAmount,
    selectLocal,
    openChart,
    waitForChart,
    clickCell,
    rowTuples,
    clearStore,
    waitForPlayTotal,
} = require('../charts/chart_helpers');

const COUNTER = { username: 'counter20', name: 'Counter Twenty', password: 'twenty-secret' };
const MARKET = 'Kalyan बाज़ार';
// What the operator pays per unit staked on a matching number.
const PAYOUT = { digit: 9, jodi: 90, single: 140, double: 280, triple: 700 };

function paneKind(pane) {
    const distinct = new Set(pane).size;
    return distinct === 3 ? 'single' : distinct === 2 ? 'double' : 'triple';
}

// The win of a bets map on one declared draw, open pane and close pane.
function winOnDraw(bets, open, close) {
    const single = pane => String([...pane].reduce((sum, digit) => sum + Number(digit), 0) % 10);
    let win = 0;
    for (const [number, stake] of Object.entries(bets)) {
        if (number.length === 1) win += stake * PAYOUT.digit * ((number === single(open)) + (number === single(close)));
        else if (number.length === 2) win += stake * PAYOUT.jodi * (number === single(open) + single(close));
        else win += stake * PAYOUT[paneKind(number)] * ((number === open) + (number === close));
    }
    return win;
}

describe('placing and claiming', () => {
    let server;
    let host;
    let page;
    let workDir;
    let draws;
    let lockMarketDraw;
    const placements = [];
    // The ticket of the first test, claimed by the last.
    let firstTicket;
    const notice = () => noticeTitle(page);
    const waitForNotice = text => waitForNoticeOf(page, text);
    const closeNotice = () => closeNoticeOf(page);
    const balance = () => page.$eval('#user_balance_display', element => element.textContent);
    const takeSounds = () => page.evaluate(() => window.soundLog.splice(0));
    const selectDraw = gameId => page.click(`.game_time_select_element[data-game_id="${gameId}"] .draw_box_wrap`);

    before(async () => {
        server = await startServer({ movableClock: true });
        await server.admin('/admin/counters', { ...COUNTER, balance: 5000 });
        const { data } = await server.admin('/admin/markets', { name: MARKET, bet_lock_time: 1, is_fixed: true });
        draws = [];
        for (const [start, end] of [
            [-1200, -600],
            [-600, 1800],
            [1800, 2400],
        ]) {
            draws.push(
                (
                    await server.admin('/admin/games', {
                        market_id: data.market_id,
                        start_offset_seconds: start,
                        end_offset_seconds: end,
                    })
                ).data,
            );
        }
        const lock = await server.admin('/admin/markets', { name: 'Lock Bazar', bet_lock_time: 30 });
        lockMarketDraw = (
            await server.admin('/admin/games', {
                market_id: lock.data.market_id,
                start_offset_seconds: -60,
                end_offset_seconds: 600,
            })
        ).data;
        // The printer program with its configuration, printing into a folder of the test's own.
        workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-road-'));
        host = await startHost({
            cwd: workDir,
            executable: installTerminal(workDir).executable,
            config: { API_BASE_URL: server.url },
        });
        page = host.page;
        page.on('request', request => {
            if (request.url().endsWith('/api/counters/bidPlaced/') && request.method() === 'POST')
                placements.push(JSON.parse(request.postData()));
        });
        await openGameScreen(host, server, COUNTER, { sound_on: 'on', ss_lock: 'off' });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
        await recordSounds(page);
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test('bets on three charts and two draws: the request, the stored record, the receipt, then the scanned win', async () => {
        await chooseAmount(page, '10');
        await openChart(page, 'singlal');
        await clickCell(page, '5');
        await openChart(page, 'full_chart');
        await clickCell(page, '128');
        await openChart(page, 'sp_pane');
        await page.evaluate(() => document.querySelector('#chart_container [data-lead-cell="1"]').click());
        await selectDraw(draws[2].game_id);
        await waitForPlayTotal(page, '280');
        await takeSounds();
        await page.click('#bet_pace_btn');
        await waitForNotice('Bet Placed Successfully');
        await closeNotice();
        await waitForPlayTotal(page, '0');
        assert.deepEqual(await rowTuples(page), []);

        const sent = placements.at(-1);
        const spLead1 = ['128', '137', '146', '236', '245', '290', '380', '470', '489', '560', '579', '678'];
        assert.deepEqual(Object.keys(sent), ['username', 'market_id', 'game_ids', 'amount', 'place', 'request_key']);
        assert.equal(sent.username, COUNTER.username);
        assert.deepEqual(sent.game_ids, [draws[1].game_id, draws[2].game_id]);
        assert.equal(sent.amount, '280');
        assert.deepEqual(sent.place, {
            5: 10,
            ...Object.fromEntries(spLead1.map(pane => [pane, pane === '128' ? 20 : 10])),
        });

        const label = time => pageCall(page, '/js/rules/draw_rules.js', 'draw_time_label', time);
        const ticketId = (await selectLocal(page, 'SELECT ticket_id FROM tickets;'))[0].ticket_id;
        const record = JSON.parse(
            Buffer.from(await pageCall(page, '/js/ticket_store.js', 'stored_ticket', ticketId), 'base64').toString(
                'utf8',
            ),
        );
        assert.equal(record.ticket_id, ticketId);
        assert.deepEqual(record.table, ['5x10', '128x10', '1x120-SP']);
        assert.deepEqual(record.game_time, [await label(draws[1].round_end), await label(draws[2].round_end)]);
        assert.equal(record.draw_time, await label(draws[2].round_end));
        assert.equal(record.total_points, '280');
        assert.equal(record.bazar_name, MARKET);
        assert.equal(record.counter_name, COUNTER.username);
        assert.match(record.date, /^\d{2}-\d{2}-\d{4}$/);
        await waitFor(async () => (await balance()) === '4720', { what: 'the balance after the bet' });
        const sounds = await takeSounds();
        assert.ok(sounds.includes('submit_bid_sound') && sounds.includes('change_chart_sound'), sounds.join());

        // The receipt the printer program wrote, and what a scanner reads off it.
        const receipt = path.join(workDir, 'resources', 'printer', 'receipts', `${ticketId}.png`);
        await waitFor(() => fs.existsSync(receipt), { what: 'the receipt file' });
        await waitFor(
            () => {
                try {
                    return execFileSync('zbarimg', ['--raw', '-q', receipt], { stdio: ['ignore', 'pipe', 'ignore'] });
                } catch {
                    return null;
                }
            },
            { what: 'a readable barcode' },
        );
        const scanned = execFileSync('zbarimg', ['--raw', '-q', receipt], {
            encoding: 'utf8',
            stdio: ['ignore', 'pipe', 'ignore'],
        }).trim();
        assert.equal(scanned.slice(0, -1), ticketId);
        assert.equal(scanned.length, ticketId.length + 1);

        firstTicket = { ticketId, scanned, place: sent.place, receipt };
    });

    test('the server takes the play total as the terminal counts it', async () => {
        await closeNotice();
        await openChart(page, 'singlal');
        await page.click('.custom_bet_button');
        await page.$eval('#custom_amount', input => {
            input.value = '';
        });
        await page.type('#custom_amount', '12.25');
        await page.click('#set_custom_amount');
        await clickCell(page, '7');
        // 12.25 on two draws shows 12.3 x 2.
        await waitForPlayTotal(page, '24.6');
        const before = Number(await balance());
        await page.click('#bet_pace_btn');
        await waitForNotice('Bet Placed Successfully');
        await closeNotice();
        assert.equal(placements.at(-1).amount, '24.6');
        await waitFor(async () => Math.abs(Number(await balance()) - (before - 24.6)) < 1e-9, {
            what: 'the balance less 24.6',
        });
    });

    test('Bet pressed in the moment of a click stakes that click too', async () => {
        await closeNotice();
        await chooseAmount(page, '10');
        await clickCell(page, '6');
        await waitForPlayTotal(page, '20');
        // The second click's recount has not come back when Bet reads the total.
        await page.evaluate(() => {
            document.querySelectorAll('#chart_container [data-number="8"]')[0].click();
            document.querySelector('#bet_pace_btn').click();
        });
        await waitForNotice('Bet Placed Successfully');
        await closeNotice();
        assert.deepEqual([placements.at(-1).amount, placements.at(-1).place], ['40', { 6: 10, 8: 10 }]);
    });

    test("refusals keep the pending rows and show the server's text with the error sound", async () => {
        const pending = async () => (await rowTuples(page)).length;
        await page.click('.custom_bet_button');
        await page.$eval('#custom_amount', input => {
            input.value = '';
        });
        await page.type('#custom_amount', '90000');
        await page.click('#set_custom_amount');
        await openChart(page, 'jodi');
        for (const jodi of ['11', '22']) await clickCell(page, jodi);
        await takeSounds();
        await page.click('#bet_pace_btn');
        await waitForNotice('Insufficient balance');
        await closeNotice();
        assert.equal(await pending(), 2);
        assert.deepEqual(
            (await takeSounds()).filter(name => name === 'error_sound_effect'),
            ['error_sound_effect'],
        );
        await clearStore(page);

        // A draw the page takes for open because its clock is behind: the
        // server refuses it, naming it as the list does.
        await chooseAmount(page, '10');
        await clickCell(page, '12');
        const setPageClock = offsetMs =>
            page.evaluate(offsetMs => {
                window.RealDate = window.RealDate || Date;
                const Real = window.RealDate;
                window.Date =
                    offsetMs === 0
                        ? Real
                        : class extends Real {
                              constructor(...parts) {
                                  if (parts.length) super(...parts);
                                  else super(Real.now() + offsetMs);
                              }
                              static now() {
                                  return Real.now() + offsetMs;
                              }
                          };
            }, offsetMs);
        await setPageClock(-700000);
        await pageCall(page, '/js/screens/markets.js', 'load_default_market');
        await waitFor(
            async () =>
                (await pageCall(page, '/js/screens/market_draws.js', 'chosen_draws')).map(draw => draw.game_id)[0] ===
                draws[0].game_id,
            { what: 'the ended draw current on the late clock' },
        );
        await page.click('#bet_pace_btn');
        const drawName = await pageCall(page, '/js/rules/draw_rules.js', 'draw_time_label', draws[0].round_end);
        await waitForNotice(`Betting is closed for the draw ending ${drawName}`);
        await closeNotice();
        assert.equal(await pending(), 1);
        await setPageClock(0);
        await pageCall(page, '/js/screens/markets.js', 'load_default_market');

        // A draw inside its market's bet lock: shown closed, it cannot be
        // chosen, and Bet says so on the screen.
        await page.click('#all_bazar');
        await waitFor(() => page.evaluate(() => $('.bazar_buttons_list .button-bazar').length > 0), {
            what: 'the market buttons',
        });
        await page.evaluate(() =>
            $('.bazar_buttons_list .button-bazar')
                .filter((i, b) => b.textContent === 'Lock Bazar')[0]
                .click(),
        );
        const lockedBox = `.game_time_select_element[data-game_id="${lockMarketDraw.game_id}"] input.draw_box`;
        await waitFor(() => page.evaluate(box => $(box).length === 1, lockedBox), { what: 'the Lock Bazar draw' });
        await page.evaluate(box => $(box)[0].click(), lockedBox);
        assert.deepEqual(await page.evaluate(box => [$(box).prop('checked'), $(box).prop('disabled')], lockedBox), [
            false,
            true,
        ]);
        await takeSounds();
        await page.click('#bet_pace_btn');
        await waitForNotice('No draw is chosen. Choose the draws to bet on, then press Bet again.');
        await closeNotice();
        assert.equal(await pending(), 1);
        assert.deepEqual(
            (await takeSounds()).filter(name => name === 'error_sound_effect'),
            ['error_sound_effect'],
        );
        await page.click('#vantoria_bazar');
        await waitFor(
            () =>
                page.evaluate(
                    id => $(`.game_time_select_element[data-game_id="${id}"]`).length === 1,
                    draws[1].game_id,
                ),
            { what: 'the home market' },
        );
        // Bet with nothing entered is refused on the screen; nothing is sent.
        await clearStore(page);
        const sent = placements.length;
        await page.click('#bet_pace_btn');
        await waitForNotice('There are no bets to place. Enter your bets first.');
        await closeNotice();
        assert.equal(placements.length, sent);
    });

    test('a second press while the first is answered places nothing twice, and entry waits', async () => {
        await clearStore(page);
        await chooseAmount(page, '10');
        await openChart(page, 'singlal');
        await clickCell(page, '3');
        await waitForPlayTotal(page, '10');
        const count = placements.length;
        const during = await page.evaluate(() => {
            const bet = document.querySelector('#bet_pace_btn');
            bet.click();
            const state = {
                busy: document.body.classList.contains('placing_bet'),
                label: bet.textContent,
                pointer: getComputedStyle(document.querySelector('#chart_container')).pointerEvents,
            };
            bet.click();
            return state;
        });
        assert.deepEqual(during, { busy: true, label: 'Wait...', pointer: 'none' });
        await waitForNotice('Bet Placed Successfully');
        await closeNotice();
        await settle();
        assert.equal(placements.length, count + 1);
        assert.equal(
            await page.evaluate(() =>
                [document.body.classList.contains('placing_bet'), $('#bet_pace_btn').text()].join(),
            ),
            'false,Bet',
        );
        assert.deepEqual(await rowTuples(page), []);
        async function settle() {
            await waitForPlayTotal(page, '0');
        }
    });

    // Last: a draw whose result is declared takes no more bets.
    test('the results, the scanned win, the same ticket claimed again, and Re Print', async () => {
        const { ticketId, scanned, place, receipt } = firstTicket;
        const balanceBefore = Number(await balance());
        // Results of both draws, then the scan as a scanner types it.
        await server.pastEndOf(draws[2], async () => {
            await server.admin('/admin/results', { game_id: draws[1].game_id, triple: '128', triple2: '370' });
            await server.admin('/admin/results', { game_id: draws[2].game_id, triple: '560', triple2: '245' });
        });
        const expected = winOnDraw(place, '128', '370') + winOnDraw(place, '560', '245');
        assert.ok(expected > 0);
        // Declared together, they are announced together.
        await waitForNotice('Results Published');
        await closeNotice();
        await page.evaluate(() => document.activeElement && document.activeElement.blur());
        await pressKeys(page, scan(scanned, 15));
        await waitForNotice(`Congratulation! You Win Rs. ${expected}`);
        await closeNotice();
        await waitFor(async () => Number(await balance()) === balanceBefore + expected, {
            what: 'the balance after the win',
        });
        assert.ok((await takeSounds()).includes('win_sound'));
        assert.ok(
            (await page.evaluate(() => __HOST__.speech.pending())).includes(
                `Congratulation! You Win Rupees ${expected}`,
            ),
        );

        // The same ticket again, typed into the claim field by hand.
        await page.type('#barcode_claim', ticketId, { delay: 120 });
        await page.click('#claim_win');
        // Paid to this counter already: when and how much.
        await waitFor(
            async () =>
                new RegExp(
                    `^This ticket was already paid: Rs\\. ${expected} on \\d{2}/\\d{2}/\\d{4} at \\d{2}:\\d{2}:\\d{2}\\.$`,
                ).test((await notice()) || ''),
            { what: 'the already-paid notice' },
        );
        await closeNotice();
        assert.equal(await page.$eval('#barcode_claim', input => input.value), '');
        // A refused claim is heard as well as shown.
        await page.type('#barcode_claim', '99999999', { delay: 120 });
        await page.click('#claim_win');
        await waitForNotice('Ticket not found');
        await closeNotice();
        await waitFor(
            async () => (await page.evaluate(() => __HOST__.speech.pending())).at(-1) === 'Ticket not found',
            {
                what: 'the refusal spoken',
            },
        );

        // Re Print of the stored ticket writes the receipt again.
        fs.rmSync(receipt);
        await pageCall(page, '/js/pages/ticket_view.js', 'open_ticket_view', ticketId, {}, null);
        await page.evaluate(() => $('#re_print_ticket')[0].click());
        await waitFor(() => fs.existsSync(receipt), { what: 'the re-printed receipt' });
    });
});
