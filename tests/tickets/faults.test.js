'use strict';
// Money actions on a network that loses answers: the real host and printer
// program talk to the reference server through a proxy that drops an answer
// after the server has acted, holds it past the terminal's time limit, or
// resets the connection before anything is sent on. Each action must end
// exactly once (one ticket and one debit on the server, one row in the
// terminal's ticket store, one receipt; one win paid; one transfer) and
// every refusal must be shown.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHost, makeUserHome, installTerminal } = require('../lib/host');
const { startServer } = require('../lib/server');
const { startFaultProxy } = require('../lib/fault_proxy');
const { waitFor } = require('../lib/processes');
const { pageTurn } = require('../lib/page_events');
const {
    openGameScreen,
    waitForGameView,
    noticeTitle,
    closeNotice: closeNoticeOf,
    chooseMarket,
} = require('../game/game_helpers');
const {
    chooseAmount,
    selectLocal,
    openChart,
    waitForChart,
    clickCell,
    rowTuples,
    waitForPlayTotal,
} = require('../charts/chart_helpers');

const COUNTER = { username: 'counter40', name: 'Counter Forty', password: 'forty-secret' };
const START_BALANCE = 5000;
// Long enough for every send of a money action and its waits.
const RESENDS_MS = 120000;

describe('money actions whose answers are lost', () => {
    const user = makeUserHome();
    let server;
    let proxy;
    let host;
    let page;
    let workDir;
    let executable;
    let draw;
    let faultMarketId;
    // Markets of the modal, for the switch on a slow and a cut network.
    const modalMarkets = {};
    // The ticket of the first test, digit 5 at 10, which the claim test wins.
    let winningTicketId;

    const receiptsDir = () => path.join(workDir, 'resources', 'printer', 'receipts');
    const receipts = () =>
        fs.existsSync(receiptsDir()) ? fs.readdirSync(receiptsDir()).filter(name => name.endsWith('.png')) : [];
    const notice = () => noticeTitle(page);
    const closeNotice = () => closeNoticeOf(page);
    const waitForNotice = (pattern, timeoutMs = RESENDS_MS) =>
        waitFor(async () => pattern.test((await notice()) || ''), {
            what: `a notice like ${pattern}`,
            timeoutMs,
        }).catch(async error => {
            error.message += ` (shown: ${await notice()})`;
            throw error;
        });
    const serverRows = sql =>
        JSON.parse(
            execFileSync('sqlite3', ['-json', '-readonly', path.join(server.folder, 'operator.db'), sql], {
                encoding: 'utf8',
            }) || '[]',
        );
    const serverTickets = () =>
        serverRows(
            `SELECT t.id, t.amount, t.win_amount FROM tickets t JOIN counters c ON c.id = t.counter_id WHERE c.username = '${COUNTER.username}' ORDER BY t.id;`,
        );
    const serverBalance = () =>
        serverRows(`SELECT balance FROM counters WHERE username = '${COUNTER.username}';`)[0].balance;
    const storedTickets = () =>
        selectLocal(page, 'SELECT ticket_id FROM tickets ORDER BY rowid;').then(rows => rows.map(row => row.ticket_id));
    const unsettled = () => selectLocal(page, 'SELECT request_key, request_json FROM unsettled_placements;');
    const posts = urlPart => proxy.requests('POST', urlPart);
    const betLabel = () => page.$eval('#bet_pace_btn', element => element.textContent);

    async function startTerminal() {
        host = await startHost({
            user,
            cwd: workDir,
            executable,
            config: { API_BASE_URL: proxy.url },
        });
        page = host.page;
        await openGameScreen(host, server, COUNTER, { sound_on: 'off', ss_lock: 'off' });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
    }

    async function stakeOn(digit) {
        await chooseAmount(page, '10');
        await openChart(page, 'singlal');
        await clickCell(page, digit);
        await waitForPlayTotal(page, '10');
    }

    // The placement was taken once: one more ticket on the server, debited
    // once, stored once by the terminal, printed once, its rows cleared.
    async function assertPlacedOnce(ticketsBefore, storedBefore, receiptsBefore) {
        const tickets = serverTickets();
        assert.equal(tickets.length, ticketsBefore.length + 1, 'one more ticket on the server');
        const known = new Set(ticketsBefore.map(ticket => ticket.id));
        const ticketId = String(tickets.find(ticket => !known.has(ticket.id)).id);
        assert.equal(serverBalance(), START_BALANCE * 100 - tickets.reduce((sum, ticket) => sum + ticket.amount, 0));
        await waitFor(async () => (await storedTickets()).length === storedBefore.length + 1, {
            what: 'the stored ticket',
        });
        assert.deepEqual(await storedTickets(), [...storedBefore, ticketId]);
        await waitFor(() => receipts().length === receiptsBefore.length + 1, { what: 'the receipt' });
        assert.deepEqual(receipts(), [...receiptsBefore, `${ticketId}.png`].sort());
        const scanned = execFileSync('zbarimg', ['--raw', '-q', path.join(receiptsDir(), `${ticketId}.png`)], {
            encoding: 'utf8',
        }).trim();
        assert.equal(scanned.slice(0, -1), ticketId);
        await waitForPlayTotal(page, '0');
        assert.deepEqual(await rowTuples(page), []);
        assert.deepEqual(await unsettled(), []);
        assert.equal(await betLabel(), 'Bet');
        return ticketId;
    }

    // Every send of one action carried the same text, its key last.
    function assertOneKey(sends, count) {
        assert.equal(sends.length, count);
        const bodies = new Set(sends.map(send => send.body));
        assert.equal(bodies.size, 1, 'every send is the same request');
        const fields = Object.keys(JSON.parse(sends[0].body));
        assert.equal(fields.at(-1), 'request_key');
        return JSON.parse(sends[0].body).request_key;
    }

    before(async () => {
        server = await startServer({ movableClock: true });
        await server.admin('/admin/counters', { ...COUNTER, balance: START_BALANCE });
        const { data } = await server.admin('/admin/markets', {
            name: 'Fault Bazar',
            bet_lock_time: 1,
            is_fixed: true,
        });
        faultMarketId = data.market_id;
        draw = (
            await server.admin('/admin/games', {
                market_id: data.market_id,
                start_offset_seconds: -600,
                end_offset_seconds: 3600,
            })
        ).data;
        for (const name of ['Slow Bazar', 'Near Bazar']) {
            modalMarkets[name] = (await server.admin('/admin/markets', { name, bet_lock_time: 1 })).data.market_id;
            await server.admin('/admin/games', {
                market_id: modalMarkets[name],
                start_offset_seconds: -600,
                end_offset_seconds: 3600,
            });
        }
        proxy = await startFaultProxy(server.url);
        workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-faults-'));
        executable = installTerminal(workDir).executable;
        await startTerminal();
    });
    after(async () => {
        if (host) await host.stop();
        if (proxy) await proxy.close();
        if (server) await server.stop();
    });

    test('a market switch on a slow and on a cut network: a market comes into force only with its draws', async () => {
        const inForce = () =>
            page.evaluate(async () => {
                const { chosen_draws, market_in_force } = await import('/js/screens/market_draws.js');
                return {
                    market: market_in_force().name,
                    draws: $('.game_time_select_element')
                        .toArray()
                        .map(entry => Number(entry.dataset.game_id)),
                    chosen: chosen_draws().length,
                    button: $('#all_bazar').text(),
                    loading: $('#all_bazar').hasClass('market_loading'),
                };
            });
        const choose = name => chooseMarket(page, name);
        const drawsOf = id => serverRows(`SELECT id FROM games WHERE market_id = ${id} ORDER BY id;`).map(r => r.id);
        assert.equal(await notice(), null, 'no dialog is left from before');
        await stakeOn('3');
        const home = await inForce();

        // Slow: the draws of the market before stay in force, Bet waits for
        // the new ones, and an answer overtaken by a later choice is dropped.
        proxy.fail('GET', `/getGameList/${modalMarkets['Slow Bazar']}`, 'delay', 1, 3000);
        const sends = posts('/bidPlaced/').length;
        const slowAnswer = page.waitForResponse(
            response =>
                response.url().includes(`/getGameList/${modalMarkets['Slow Bazar']}`) &&
                response.request().method() === 'GET',
            { timeout: 60000 },
        );
        await choose('Slow Bazar');
        assert.deepEqual(await inForce(), { ...home, button: 'Slow Bazar', loading: true });
        await page.click('#bet_pace_btn');
        await waitForNotice(/^The draws of Slow Bazar are still loading\. Press Bet again when they show\.$/, 5000);
        await closeNotice();
        assert.equal(posts('/bidPlaced/').length, sends, 'nothing placed');
        await choose('Near Bazar');
        const near = {
            market: 'Near Bazar',
            draws: drawsOf(modalMarkets['Near Bazar']),
            chosen: 1,
            button: 'Near Bazar',
            loading: false,
        };
        await waitFor(async () => (await inForce()).market === 'Near Bazar', { what: 'Near Bazar in force' });
        assert.deepEqual(await inForce(), near);
        await proxy.waitForRequests('GET', `/getGameList/${modalMarkets['Slow Bazar']}`, 1);
        // The late answer has come in whole and the page has had its turn.
        await (await slowAnswer).buffer();
        await pageTurn(page);
        assert.deepEqual(await inForce(), near, 'the late answer of Slow Bazar is dropped');

        // Cut: the load says so, the market before stays, and choosing the
        // market again tries once more.
        proxy.fail('GET', `/getGameList/${modalMarkets['Slow Bazar']}`, 'reset_before');
        await choose('Slow Bazar');
        await waitForNotice(
            /^The draws of Slow Bazar could not be loaded: No reply from the server\. .* Choose Slow Bazar again to try once more\.$/,
            15000,
        );
        await closeNotice();
        assert.deepEqual(await inForce(), near);
        await choose('Slow Bazar');
        await waitFor(async () => (await inForce()).market === 'Slow Bazar', { what: 'Slow Bazar in force' });
        assert.deepEqual(await inForce(), {
            market: 'Slow Bazar',
            draws: drawsOf(modalMarkets['Slow Bazar']),
            chosen: 1,
            button: 'Slow Bazar',
            loading: false,
        });
        // The ticket is booked on the market in force and its receipt names it.
        await page.click('#bet_pace_btn');
        await waitForNotice(/^Bet Placed Successfully$/, 20000);
        await closeNotice();
        const placed = JSON.parse(posts('/bidPlaced/').at(-1).body);
        assert.equal(String(placed.market_id), String(modalMarkets['Slow Bazar']));
        assert.deepEqual(placed.game_ids, drawsOf(modalMarkets['Slow Bazar']));
        const [{ ticket_data: record }] = await selectLocal(
            page,
            `SELECT ticket_data FROM tickets WHERE ticket_id = '${JSON.parse(posts('/bidPlaced/').at(-1).answer).data.ticket_id}';`,
        );
        assert.equal(JSON.parse(Buffer.from(record, 'base64').toString('utf8')).bazar_name, 'Slow Bazar');
        await page.click('#vantoria_bazar');
        await waitFor(async () => (await inForce()).market === home.market, { what: 'the default market again' });
    });

    test('an answer lost after the server placed the ticket: sent again with its key, taken once', async () => {
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];
        const sendsBefore = posts('/bidPlaced/').length;
        proxy.fail('POST', '/bidPlaced/', 'drop_answer');
        await stakeOn('5');
        await page.click('#bet_pace_btn');
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        const sends = posts('/bidPlaced/').slice(sendsBefore);
        assertOneKey(sends, 2);
        assert.equal(sends[0].fault, 'drop_answer');
        assert.equal(sends[1].answer, sends[0].answer, 'the second send is answered with the first answer');
        winningTicketId = await assertPlacedOnce(tickets, stored, printed);
        await waitFor(
            async () =>
                Number(await page.$eval('#user_balance_display', element => element.textContent)) ===
                serverBalance() / 100,
            { what: 'the balance after the bet' },
        );
    });

    test('an answer whose body came broken: sent again with its key, taken once', async () => {
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];
        const sendsBefore = posts('/bidPlaced/').length;
        proxy.fail('POST', '/bidPlaced/', 'broken_body');
        await stakeOn('4');
        await page.click('#bet_pace_btn');
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        const sends = posts('/bidPlaced/').slice(sendsBefore);
        assertOneKey(sends, 2);
        assert.equal(sends[0].fault, 'broken_body');
        await assertPlacedOnce(tickets, stored, printed);
    });

    test('an answer held past the time limit: sent again, while the rest of the terminal goes on', async () => {
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];
        const sendsBefore = posts('/bidPlaced/').length;
        proxy.fail('POST', '/bidPlaced/', 'hold');
        await stakeOn('6');
        await page.click('#bet_pace_btn');
        await proxy.waitForRequests('POST', '/bidPlaced/', sendsBefore + 1);
        // The held placement keeps no other request waiting: a claim is answered meanwhile.
        await page.type('#barcode_claim', '99999999', { delay: 120 });
        await page.click('#claim_win');
        await waitForNotice(/^Ticket not found$/, 20000);
        assert.equal(posts('/bidPlaced/').length, sendsBefore + 1, 'the claim was answered while the placement waited');
        await closeNotice();
        await waitFor(
            () =>
                page.evaluate(() =>
                    [...document.querySelectorAll('.js-snackbar__message')].some(toast =>
                        /sending again \(2 of 4\)/.test(toast.textContent),
                    ),
                ),
            { what: 'the counter told of the second send', timeoutMs: 30000 },
        );
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        assertOneKey(posts('/bidPlaced/').slice(sendsBefore), 2);
        await assertPlacedOnce(tickets, stored, printed);
    });

    test('no answer to any send: the placement stays unsettled, its bets are locked, and Resend sends the same request', async () => {
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];
        const sendsBefore = posts('/bidPlaced/').length;
        proxy.fail('POST', '/bidPlaced/', 'reset_before', 4);
        await stakeOn('7');
        await page.click('#bet_pace_btn');
        await waitForNotice(/^No answer from the server: this ticket is not confirmed yet/);
        await closeNotice();
        assert.equal(await betLabel(), 'Resend');
        const kept = await unsettled();
        assert.equal(kept.length, 1);
        const key = assertOneKey(posts('/bidPlaced/').slice(sendsBefore), 4);
        assert.equal(kept[0].request_key, key);
        assert.equal(kept[0].request_json, posts('/bidPlaced/').at(-1).body);
        // Bets cannot change until the placement is settled.
        await page.evaluate(() => document.querySelector('#chart_container [data-number="3"]').click());
        await page.evaluate(() => document.querySelector('#clear_all_btn').click());
        assert.deepEqual(await rowTuples(page), [['singlal', '7', 10, '', '']]);
        assert.equal(serverTickets().length, tickets.length, 'nothing reached the server');

        await page.click('#bet_pace_btn');
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        assertOneKey(posts('/bidPlaced/').slice(sendsBefore), 5);
        await assertPlacedOnce(tickets, stored, printed);
    });

    test("the terminal killed while its placement's answer is held: after the restart the ticket is stored and printed once", async () => {
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];
        const sendsBefore = posts('/bidPlaced/').length;
        proxy.fail('POST', '/bidPlaced/', 'hold', 100);
        await stakeOn('8');
        await page.click('#bet_pace_btn');
        await waitFor(
            () =>
                posts('/bidPlaced/')
                    .slice(sendsBefore)
                    .some(send => send.status === 200),
            { what: 'the server to place the ticket' },
        );
        assert.equal(serverTickets().length, tickets.length + 1);
        process.kill(-host.child.pid, 'SIGKILL');
        await host.stop();
        proxy.heal();

        await startTerminal();
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        assertOneKey(posts('/bidPlaced/').slice(sendsBefore), 2);
        await assertPlacedOnce(tickets, stored, printed);
    });

    test('the terminal killed after keeping its placement and before the server had it: after the restart it goes by itself, once', async () => {
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];
        const sendsBefore = posts('/bidPlaced/').length;
        proxy.fail('POST', '/bidPlaced/', 'reset_before', 100);
        await stakeOn('2');
        await page.click('#bet_pace_btn');
        await proxy.waitForRequests('POST', '/bidPlaced/', sendsBefore + 1);
        process.kill(-host.child.pid, 'SIGKILL');
        await host.stop();
        proxy.heal();
        assert.equal(serverTickets().length, tickets.length, 'the server never had it');

        await startTerminal();
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        const sends = posts('/bidPlaced/').slice(sendsBefore);
        assert.equal(new Set(sends.map(send => send.body)).size, 1, 'the kept request, unchanged');
        await assertPlacedOnce(tickets, stored, printed);
    });

    test("yesterday's unconfirmed placement at start-up is not sent by itself: the counter discards it or sends it", async () => {
        const yesterday = Date.now() - 86400000;
        const day = new Date(yesterday);
        const shownDay = [day.getDate(), day.getMonth() + 1].map(n => String(n).padStart(2, '0')).join('/');
        // What a terminal kept yesterday of a placement that got no answer.
        const keepYesterdays = key =>
            page.evaluate(
                async (key, marketId, drawId, drawEnd, placedAt) => {
                    const { keep_placement_row } = await import('/js/unsettled_placements.js');
                    const request = {
                        username: 'counter40',
                        market_id: marketId,
                        game_ids: [drawId],
                        amount: '10',
                        place: { 9: 10 },
                        request_key: key,
                    };
                    await keep_placement_row({
                        request_key: key,
                        request_json: JSON.stringify(request),
                        receipt: {
                            draw_time: '11:00 PM',
                            counter_name: 'counter40',
                            bazar_name: 'Fault Bazar',
                            table: ['9x10'],
                            game_time: ['11:00 PM'],
                            total_points: '10',
                        },
                        placed_at: placedAt,
                        draw_ends: [drawEnd],
                        bet_lock: 1,
                    });
                },
                key,
                faultMarketId,
                draw.game_id,
                draw.round_end,
                yesterday,
            );
        const restartAndAsk = async () => {
            await host.stop();
            await startTerminal();
            await waitForNotice(/^A ticket was not confirmed$/, 20000);
            const text = await page.evaluate(() => Swal.getHtmlContainer().textContent);
            assert.match(
                text,
                new RegExp(`^Placed on ${shownDay}/\\d{4} at .*: Fault Bazar, draws 11:00 PM, total 10\\.`),
            );
            assert.equal(await betLabel(), 'Resend');
        };
        const sendsBefore = posts('/bidPlaced/').length;
        const [tickets, stored, printed] = [serverTickets(), await storedTickets(), receipts()];

        await keepYesterdays('yesterdays-first');
        await restartAndAsk();
        assert.equal(posts('/bidPlaced/').length, sendsBefore, 'nothing sent by itself');
        await page.evaluate(() => Swal.getDenyButton().click());
        await waitFor(async () => (await unsettled()).length === 0, { what: 'the placement discarded' });
        await waitFor(async () => (await betLabel()) === 'Bet', { what: 'Bet free again' });
        assert.equal(posts('/bidPlaced/').length, sendsBefore);

        // Sent by the counter: the same request, and the receipt dated the
        // day it was placed.
        await keepYesterdays('yesterdays-second');
        await restartAndAsk();
        await page.evaluate(() => Swal.getConfirmButton().click());
        await waitForNotice(/^Bet Placed Successfully$/);
        await closeNotice();
        assert.equal(JSON.parse(posts('/bidPlaced/').at(-1).body).request_key, 'yesterdays-second');
        await assertPlacedOnce(tickets, stored, printed);
        const [{ ticket_data: record }] = await selectLocal(
            page,
            'SELECT ticket_data FROM tickets ORDER BY rowid DESC LIMIT 1;',
        );
        const [dd, mm, yyyy] = [day.getDate(), day.getMonth() + 1, day.getFullYear()];
        assert.equal(
            JSON.parse(Buffer.from(record, 'base64').toString('utf8')).date,
            `${String(dd).padStart(2, '0')}-${String(mm).padStart(2, '0')}-${yyyy}`,
        );
    });

    test('a claim whose answers are all lost: claimed again, the win is paid once; a later claim says when it was paid', async () => {
        // Digit 5 at 10 wins 90 on an open pane whose digits add up to 5.
        await server.pastEndOf(draw, () =>
            server.admin('/admin/results', { game_id: draw.game_id, triple: '122', triple2: '370' }),
        );
        // The announcement's dialog would take the click on Claim.
        await waitForNotice(/^Result Published$/, 20000);
        await closeNotice();
        const balanceBefore = serverBalance();
        const sendsBefore = posts('/claimBet').length;
        proxy.fail('POST', '/claimBet', 'drop_answer', 4);
        await page.$eval('#barcode_claim', input => {
            input.value = '';
        });
        await page.type('#barcode_claim', winningTicketId, { delay: 120 });
        await page.click('#claim_win');
        await waitForNotice(/^No answer from the server: the claim is not settled/);
        await closeNotice();
        assert.equal(await page.$eval('#barcode_claim', input => input.value), winningTicketId);
        assert.equal(serverBalance(), balanceBefore + 9000, 'the server paid the win at the first send');

        await page.click('#claim_win');
        await waitForNotice(/^Congratulation! You Win Rs\. 90$/);
        await closeNotice();
        assertOneKey(posts('/claimBet').slice(sendsBefore), 5);
        assert.equal(serverBalance(), balanceBefore + 9000, 'paid once');
        await waitFor(
            async () =>
                Number(await page.$eval('#user_balance_display', element => element.textContent)) ===
                serverBalance() / 100,
            { what: 'the balance after the win' },
        );
        await waitFor(async () => (await page.$eval('#total_claim', element => element.textContent)) === '90', {
            what: 'the claims total',
        });

        await page.type('#barcode_claim', winningTicketId, { delay: 120 });
        await page.click('#claim_win');
        await waitForNotice(/^This ticket was already paid: Rs\. 90 on /);
        await closeNotice();
        assert.equal(serverBalance(), balanceBefore + 9000);
    });

    describe('account pages', () => {
        const openPage = async name => {
            await page.click(`.info_nenu_button[data-page="${name}"]`);
            await waitFor(
                () =>
                    page.evaluate(
                        name =>
                            !!document.querySelector(`#info_container_div .info_page`) &&
                            !!$(`.info_nenu_button-active[data-page="${name}"]`).length,
                        name,
                    ),
                { what: `the ${name} page` },
            );
        };
        const serverSentence = urlPart => JSON.parse(posts(urlPart).at(-1).answer).message;
        const shownBalance = () => page.$eval('#user_balance_display', element => element.textContent).then(Number);
        // A toast of a resend sits over the top right of the page for a while.
        const dismissToasts = async () => {
            await page.evaluate(() =>
                document.querySelectorAll('.js-snackbar__close').forEach(button => button.click()),
            );
            await waitFor(() => page.evaluate(() => !document.querySelector('.js-snackbar')), {
                what: 'the toasts to go',
            });
        };

        before(async () => {
            await page.click('.info_button');
            await waitFor(() => page.evaluate(() => $('#info_container_div').is(':visible')), {
                what: 'the account pages',
            });
        });

        test('a transfer whose answer is lost is made once; one without a recipient is not sent', async () => {
            await openPage('point_transfer');
            const transfers = () => serverRows(`SELECT amount FROM transfers WHERE sender = '${COUNTER.username}';`);
            const before = transfers().length;
            const sendsBefore = posts('/sendTransferPoint').length;
            proxy.fail('POST', '/sendTransferPoint', 'drop_answer');
            await page.click('#transfer_point_btn');
            await page.select('#userType', 'admin');
            await page.type('#amount', '100');
            await page.click('#submit_point_transfer');
            await waitFor(() => page.evaluate(() => $('#point_transfer_modal').hasClass('hidden')), {
                what: 'the transfer made',
                timeoutMs: RESENDS_MS,
            });
            assertOneKey(posts('/sendTransferPoint').slice(sendsBefore), 2);
            assert.equal(transfers().length, before + 1);
            await waitFor(async () => (await shownBalance()) === serverBalance() / 100, {
                what: 'the balance after the transfer',
            });

            // The recipient is chosen again for the next one.
            await dismissToasts();
            await page.click('#transfer_point_btn');
            await page.type('#amount', '5');
            await page.click('#submit_point_transfer');
            await waitForNotice(/^Please choose who receives the points\.$/, 5000);
            await closeNotice();
            assert.equal(posts('/sendTransferPoint').length, sendsBefore + 2);
            await page.evaluate(() => $('#point_transfer_modal').addClass('hidden'));
        });

        test("refusals show the server's sentence and leave the balance as it is", async () => {
            const cases = [
                [
                    'point_transfer',
                    '#transfer_point_btn',
                    async () => {
                        await page.select('#userType', 'admin');
                        await page.$eval('#amount', input => {
                            input.value = '';
                        });
                        await page.type('#amount', '9999999');
                        await page.click('#submit_point_transfer');
                    },
                    '/sendTransferPoint',
                    '#point_transfer_modal',
                ],
                [
                    'commission_history',
                    '#convert_commission_to_point',
                    async () => {
                        await page.type('#convert_amount', '9999999');
                        await page.click('#submit_convert_commission');
                    },
                    '/convert_commssion_to_play_point',
                    '#conver_commission_modal',
                ],
                [
                    'withdrawals',
                    '#make_wthdraw_btn',
                    async () => {
                        await page.type('#withdraw_amount', '9999999');
                        await page.click('#withdrawal_submit');
                    },
                    '/make_withdraw_request',
                    '#withdraw_req_modal',
                ],
            ];
            for (const [name, opener, act, urlPart, modal] of cases) {
                const balanceBefore = serverBalance();
                const sendsBefore = posts(urlPart).length;
                await openPage(name);
                await dismissToasts();
                await page.click(opener);
                await act();
                await proxy.waitForRequests('POST', urlPart, sendsBefore + 1);
                const sentence = serverSentence(urlPart);
                assert.ok(sentence, `${urlPart} gave a reason`);
                await waitForNotice(new RegExp(`^${sentence.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`), 10000);
                await closeNotice();
                assert.equal(
                    await page.evaluate(modal => !$(modal).hasClass('hidden'), modal),
                    true,
                    `${modal} stays open`,
                );
                assert.equal(serverBalance(), balanceBefore);
                await page.evaluate(modal => $(modal).addClass('hidden'), modal);
            }
        });
    });
});
