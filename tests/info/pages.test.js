'use strict';
// The account pages on the real host against the reference server: paged
// lists and their requests, one request per click however often a page was
// opened, the ticket view and Re Print, settings that take effect, server
// text shown as text, and the panel chart frame.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const moment = require('../../node_modules/moment');
const { startHost, makeUserHome, installTerminal } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const {
    openGameScreen,
    waitForGameView,
    loginReply,
    noticeTitle,
    waitForNotice,
    closeNotice: closeNoticeOf,
} = require('../game/game_helpers');
const { pageCall } = require('../lib/page_modules');
const { serverRoundTrip } = require('../lib/page_events');
const { waitForChart, addBets, clearStore, waitForPlayTotal } = require('../charts/chart_helpers');

const COUNTER = { username: 'counter30', name: 'Counter Thirty', password: 'thirty-secret' };
const MARKUP_NAME = '<img src="x" onerror="window.injected = true">Mobile';

describe('account pages', () => {
    let server;
    let host;
    let page;
    let session;
    let draw;
    let workDir;
    let printLog;
    const requests = [];
    const user = makeUserHome();
    const lockPinIs = text => pageCall(page, '/js/lock_pin.js', 'check_lock_pin', text);
    const today = moment().format('YYYY-MM-DD');
    const api = (apiPath, body) =>
        fetch(server.url + apiPath, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${session.token}` },
            body: JSON.stringify(body),
        }).then(response => response.json());
    const sent = endpoint => requests.filter(request => request.endpoint === endpoint).map(request => request.body);
    const lastSent = endpoint => sent(endpoint).at(-1);
    const waitForRequest = async (endpoint, count) =>
        waitFor(() => sent(endpoint).length >= count, { what: `${count} ${endpoint} requests` });
    const openPage = async name => {
        const before = requests.length;
        await page.click(`.info_nenu_button[data-page="${name}"]`);
        await waitFor(() => page.evaluate(() => !!document.querySelector('#info_container_div .info_page')), {
            what: `the ${name} page`,
        });
        return before;
    };
    const notice = () => noticeTitle(page);
    const closeNotice = () => closeNoticeOf(page);

    async function startTerminal() {
        host = await startHost({
            user,
            cwd: workDir,
            executable: path.join(workDir, 'vantoria'),
            config: { API_BASE_URL: server.url, RESULTS_CHART_URL: `${server.url}/chart` },
        });
        page = host.page;
        page.on('request', request => {
            const match = request.url().match(/\/api\/counters\/(\w+)/);
            if (match && request.method() === 'POST')
                requests.push({ endpoint: match[1], body: JSON.parse(request.postData() || '{}') });
        });
        session = await openGameScreen(host, server, COUNTER, { sound_on: 'off', ss_lock: 'off' });
        await waitForGameView(page);
        await waitForChart(page, 'full_chart');
    }

    before(async () => {
        server = await startServer({ movableClock: true });
        await server.admin('/admin/counters', { ...COUNTER, balance: 100000 });
        const { data } = await server.admin('/admin/markets', { name: 'Home Bazar', bet_lock_time: 1, is_fixed: true });
        await server.admin('/admin/markets', { name: 'Second Bazar', bet_lock_time: 1 });
        draw = (
            await server.admin('/admin/games', {
                market_id: data.market_id,
                start_offset_seconds: -600,
                end_offset_seconds: 3600,
            })
        ).data;
        // Seventeen tickets: three pages of eight.
        session = await loginReply(server, COUNTER.username, COUNTER.password);
        for (let i = 0; i < 17; i++) {
            const placed = await api('/api/counters/bidPlaced/', {
                username: COUNTER.username,
                market_id: String(data.market_id),
                game_ids: [draw.game_id],
                amount: '10',
                place: { 5: 10 },
            });
            assert.equal(placed.success, true, placed.message);
        }
        assert.equal(
            (
                await api('/api/counters/addUser', {
                    username: 'mobile1',
                    name: MARKUP_NAME,
                    password: 'mobile-secret',
                    reffered_by: COUNTER.username,
                    initialBalance: 0,
                })
            ).success,
            true,
        );
        // A ticket the mobile user placed from the operator's app.
        const mobile = (
            await api('/api/counters/getMobileUsers', {
                username: COUNTER.username,
                user_id: String(session.user.id),
                page: 1,
                length: 12,
            })
        ).data.mobile_users[0];
        assert.equal(
            (
                await api('/api/counters/manageAction', {
                    actionType: 'adjust_point',
                    counter_name: COUNTER.username,
                    counter_id: String(session.user.id),
                    mobile_user_id: String(mobile.id),
                    mobile_user_name: 'mobile1',
                    type: 'credit',
                    amount: '50',
                    remark: '',
                })
            ).success,
            true,
        );
        await server.admin('/admin/mobile_tickets', {
            username: 'mobile1',
            market_id: data.market_id,
            game_ids: [draw.game_id],
            place: { 7: 20 },
        });
        // The printer program, behind a stand-in that notes how it was called.
        workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-pages-'));
        const { printerDir } = installTerminal(workDir);
        fs.renameSync(path.join(printerDir, 'printer.exe'), path.join(printerDir, 'real-printer.exe'));
        printLog = path.join(workDir, 'prints.log');
        fs.writeFileSync(
            path.join(printerDir, 'printer.exe'),
            `#!/bin/sh\necho "$2 $1 $3" >> '${printLog}'\nexec "$(dirname "$0")/real-printer.exe" "$@"\n`,
            { mode: 0o755 },
        );
        await startTerminal();
        await page.click('.info_button');
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    test('My Records: page numbers and lengths, reloads from page 1 on a change, the current page on reopening', async () => {
        await waitFor(() => page.evaluate(() => $('#example tbody tr').length === 8), { what: 'the first page' });
        assert.deepEqual(lastSent('getBetHistory'), {
            page: 1,
            length: 8,
            user_id: String(session.user.id),
            sub_user: '',
            username: COUNTER.username,
            market_id: lastSent('getBetHistory').market_id,
            from_date: today,
            to_date: today,
        });
        const count = sent('getBetHistory').length;
        await page.evaluate(() =>
            $('#example_paginate .paginate_button:not(.previous):not(.next)')
                .filter((i, b) => b.textContent === '3')[0]
                .click(),
        );
        await waitForRequest('getBetHistory', count + 1);
        assert.deepEqual([lastSent('getBetHistory').page, lastSent('getBetHistory').length], [3, 8]);
        await waitFor(() => page.evaluate(() => $('#example tbody tr').length === 1), { what: 'the last page' });
        // A column head asks for the first page again.
        await page.click('#example thead th:nth-child(3)');
        await waitForRequest('getBetHistory', count + 2);
        assert.equal(lastSent('getBetHistory').page, 1);
        await page.evaluate(() =>
            $('#example_paginate .paginate_button')
                .filter((i, b) => b.textContent === '2')[0]
                .click(),
        );
        await waitForRequest('getBetHistory', count + 3);
        // Reopening the view asks for the page shown.
        await page.click('.info-close');
        await page.click('.info_button');
        await waitForRequest('getBetHistory', count + 4);
        assert.equal(lastSent('getBetHistory').page, 2);
        // The user selector: the mobile user's name as text, its username sent, from page 1.
        const option = await page.evaluate(() => [
            $('.user_change_option option').eq(1).text(),
            $('.user_change_option option').eq(1).val(),
        ]);
        assert.deepEqual(option, [MARKUP_NAME, 'mobile1']);
        await page.select('.user_change_option', 'mobile1');
        await waitForRequest('getBetHistory', count + 5);
        assert.deepEqual([lastSent('getBetHistory').page, lastSent('getBetHistory').sub_user], [1, 'mobile1']);
        await waitFor(
            () =>
                page.evaluate(
                    () => $('#example tbody tr').length === 1 && $('#example tbody td').eq(2).text() === 'mobile1',
                ),
            { what: "the mobile user's ticket" },
        );
        await page.select('.user_change_option', '');
        await waitForRequest('getBetHistory', count + 6);
        // A date preset.
        await page.click('#reportrange');
        await page.click('.daterangepicker .ranges li[data-range-key="Last 7 Days"]');
        await waitForRequest('getBetHistory', count + 7);
        assert.deepEqual(
            [lastSent('getBetHistory').from_date, lastSent('getBetHistory').to_date, lastSent('getBetHistory').page],
            [moment().subtract(6, 'days').format('YYYY-MM-DD'), today, 1],
        );
        assert.equal(await page.evaluate(() => window.injected), undefined);
    });

    test("the ticket view marks exactly the ticket's numbers, and Re Print prints the last ticket viewed", async () => {
        await page.click('.info-close');
        await clearStore(page);
        const placeFromTerminal = async bets => {
            await addBets(page, bets);
            await waitForPlayTotal(page, String(bets.reduce((sum, bet) => sum + bet[2], 0)));
            await page.click('#bet_pace_btn');
            await waitForNotice(page, 'Bet Placed Successfully');
            await closeNotice();
            await waitForPlayTotal(page, '0');
        };
        await placeFromTerminal([
            ['singlal', '0', 10],
            ['singlal', '9', 5],
            ['full_chart', '000', 2.5],
            ['jodi', '02', 12.5],
        ]);
        // Placing times are kept to the second, and tickets of one second
        // have no order among them: the second ticket comes in the next second.
        const placedBy = Math.floor(Date.now() / 1000);
        await waitFor(() => Math.floor(Date.now() / 1000) > placedBy, { what: 'the next second', intervalMs: 20 });
        await placeFromTerminal([['jodi', '01', 10]]);
        await page.click('.info_button');
        await page.click('.info_nenu_button[data-page="my_recodes"]');
        await waitFor(() => page.evaluate(() => $('#example .view_chart_btn').length === 8), { what: 'the records' });
        const tags = () =>
            page.evaluate(() =>
                Array.from(document.querySelectorAll('#chart_view_view_in_modal .amount_tag'))
                    .map(tag => [tag.parentNode.getAttribute('data-number'), tag.textContent])
                    .sort(),
            );
        // Newest first: the second ticket (01), then the first.
        const ids = await page.evaluate(() =>
            $('#example .ticket_id_text')
                .toArray()
                .slice(0, 2)
                .map(cell => cell.textContent),
        );
        await page.evaluate(() => $('#example .view_chart_btn')[1].click());
        assert.deepEqual(await tags(), [
            ['0', '[10]'],
            ['000', '[2.5]'],
            ['02', '[12.5]'],
            ['9', '[5]'],
        ]);
        await page.evaluate(() => $('#chart_view_modal').addClass('hidden'));
        await page.evaluate(() => $('#example .view_chart_btn')[0].click());
        assert.deepEqual(await tags(), [['01', '[10]']]);
        assert.equal(
            await page.$eval('#chart_view_modal .ticket_view_head', head => head.textContent),
            'Bazar Name : Home Bazar',
        );
        assert.equal(
            await page.evaluate(() => document.querySelectorAll('#chart_view_view_in_modal [data-number]').length),
            330,
        );
        const placedPrints = fs.readFileSync(printLog, 'utf8').split('\n').filter(Boolean).slice(-2);
        assert.deepEqual(
            placedPrints.map(line => line.split(' ')[2]),
            ['', ''],
            'the first print after placement is no copy',
        );
        fs.writeFileSync(printLog, '');
        await page.click('#re_print_ticket');
        await waitFor(() => fs.readFileSync(printLog, 'utf8').trim() !== '', { what: 'the re-print' });
        const [mode, encoded, copy] = fs.readFileSync(printLog, 'utf8').trim().split(' ');
        assert.equal(mode, 'en');
        assert.equal(copy, '--copy');
        assert.equal(JSON.parse(Buffer.from(encoded, 'base64').toString('utf8')).ticket_id, ids[0]);
        const receipt = path.join(workDir, 'resources', 'printer', 'receipts', `${ids[0]}.png`);
        await waitFor(() => fs.existsSync(receipt), { what: 'the receipt of the re-print' });
        await waitFor(
            () =>
                page.evaluate(
                    id =>
                        [...document.querySelectorAll('.js-snackbar__message')].some(
                            toast => toast.textContent === `Ticket ${id} printed.`,
                        ),
                    ids[0],
                ),
            { what: 'the re-print said' },
        );
        // A ticket this terminal did not place is not in its store, and it says so.
        await pageCall(page, '/js/pages/ticket_view.js', 'open_ticket_view', '999999999999', {}, null);
        await page.click('#re_print_ticket');
        await waitForNotice(
            page,
            "Ticket 999999999999 is not in this terminal's store: it was not placed from here, so it cannot be printed here.",
        );
        await closeNotice();
        await page.evaluate(() => $('#chart_view_modal').addClass('hidden'));
    });

    test('one click sends one request however often the page was opened', async () => {
        const threeTimes = async name => {
            for (let i = 0; i < 3; i++) await openPage(name);
        };
        const cases = [
            [
                'point_transfer',
                '#transfer_point_btn',
                async () => {
                    await page.select('#userType', 'mobile1');
                    await page.type('#amount', '5');
                    await page.type('#remarks', '<b>rent</b>');
                    await page.click('#submit_point_transfer');
                },
                'sendTransferPoint',
            ],
            [
                'commission_history',
                '#convert_commission_to_point',
                async () => {
                    await page.type('#convert_amount', '0.01');
                    await page.click('#submit_convert_commission');
                },
                'convert_commssion_to_play_point',
            ],
            [
                'withdrawals',
                '#make_wthdraw_btn',
                async () => {
                    await page.type('#withdraw_amount', '1');
                    await page.click('#withdrawal_submit');
                },
                'make_withdraw_request',
            ],
        ];
        for (const [name, opener, act, endpoint] of cases) {
            await threeTimes(name);
            const before = sent(endpoint).length;
            await page.click(opener);
            await act();
            await waitForRequest(endpoint, before + 1);
            // Handlers bound more than once would have sent theirs by now.
            await serverRoundTrip(page, server.url);
            assert.equal(sent(endpoint).length, before + 1, endpoint);
        }
        // The transfer is listed with its recipient and remarks as text.
        await openPage('point_transfer');
        const row = await waitFor(
            () =>
                page.evaluate(() =>
                    $('#example tbody tr')
                        .toArray()
                        .map(tr =>
                            $(tr)
                                .find('td')
                                .toArray()
                                .map(td => td.textContent),
                        )
                        .find(cells => cells[4] === '<b>rent</b>'),
                ),
            { what: 'the transfer row' },
        );
        assert.deepEqual(row.slice(2, 5), ['Debit', 'mobile1', '<b>rent</b>']);

        await threeTimes('mobile_users');
        await waitFor(() => page.evaluate(() => $('#example .user_action').length === 3), {
            what: 'the mobile user row',
        });
        assert.equal(await page.evaluate(() => $('#example tbody td').eq(1).text()), MARKUP_NAME);
        const actions = sent('manageAction').length;
        await page.click('#example .user_action_adjust');
        await page.type('#recharege_amount', '2');
        await page.click('#point-submit button');
        await waitForNotice(page, 'Balance Added Successfully!');
        await closeNotice();
        await page.click('#example .user_action_edit');
        await page.click('#password-submit');
        assert.equal(await notice(), 'Please enter password');
        await closeNotice();
        await page.type('#password1', 'new-mobile-secret');
        await page.click('#password-submit');
        await waitForNotice(page, 'Password Change Successful!');
        await closeNotice();
        await serverRoundTrip(page, server.url);
        assert.deepEqual(
            sent('manageAction')
                .slice(actions)
                .map(body => body.actionType),
            ['adjust_point', 'edit_user'],
        );
        assert.deepEqual(Object.keys(sent('manageAction')[actions]), [
            'actionType',
            'counter_name',
            'counter_id',
            'mobile_user_id',
            'mobile_user_name',
            'type',
            'amount',
            'remark',
            'request_key',
        ]);
        // A user name takes no white space, typed or pasted. The Add button
        // lies under the toasts of the re-print until they go.
        await waitFor(() => page.evaluate(() => !document.querySelector('.js-snackbar__message')), {
            what: 'the toasts to go',
        });
        await page.click('#add_mob_btn');
        await page.type('#user_name', 'ab cd');
        assert.equal(await page.$eval('#user_name', input => input.value), 'abcd');
        // Cancel leaves; Escape leaves too.
        await page.click('#add_mobile_user_modal .modal_cancel');
        assert.equal(await page.evaluate(() => $('#add_mobile_user_modal').hasClass('hidden')), true);
        await page.click('#add_mob_btn');
        await page.keyboard.press('Escape');
        assert.equal(await page.evaluate(() => $('#add_mobile_user_modal').hasClass('hidden')), true);

        // A user added shows at once in the user selectors of My Records and Point Transfer.
        await page.click('#add_mob_btn');
        await page.$eval('#name', input => {
            input.value = 'Second Mobile';
        });
        await page.$eval('#password', input => {
            input.value = 'second-secret';
        });
        await page.click('#add_user_submit');
        await waitFor(async () => (await notice()) !== null, { what: 'the add answer' });
        await closeNotice();
        const users = selector =>
            page.evaluate(
                selector =>
                    $(selector + ' option')
                        .toArray()
                        .map(option => option.value),
                selector,
            );
        await openPage('my_recodes');
        await waitFor(async () => (await users('.user_change_option')).includes('abcd'), {
            what: 'the new user in My Records',
        });
        await openPage('point_transfer');
        await waitFor(async () => (await users('#userType')).includes('abcd'), {
            what: 'the new user in Point Transfer',
        });
        assert.equal(await page.evaluate(() => window.injected), undefined);
    });

    test('settings take effect: chart order at once and after a restart, PIN, language, counter password', async () => {
        await openPage('settings');
        // Drag SEARCH below PANE.
        const centre = async selector =>
            page.$eval(selector, element => {
                const box = element.getBoundingClientRect();
                return [box.x + box.width / 2, box.y + box.height / 2, box.height];
            });
        const [x, y] = await centre('#settings-list .charts-li:nth-child(1)');
        const [, paneY, height] = await centre('#settings-list .charts-li:nth-child(3)');
        await page.mouse.move(x, y);
        await page.mouse.down();
        const target = paneY + height * 0.3;
        for (let step = 1; step <= 10; step++) await page.mouse.move(x, y + ((target - y) * step) / 10);
        await page.mouse.up();
        await page.click('#save_chart_order');
        const strip = () =>
            page.evaluate(() =>
                $('#charts_container_div .button-charts')
                    .toArray()
                    .slice(0, 3)
                    .map(b => b.getAttribute('data-chart')),
            );
        assert.deepEqual(await strip(), ['singlal', 'full_chart', 'search']);
        assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('chart_order')))[2].id, '1');

        await page.select('#ln_mods_select', 'marathi');
        await page.click('#save_ln_mode_btn');
        assert.equal(await page.evaluate(() => localStorage.getItem('ln_mode')), 'marathi');

        await page.click('#save_password');
        assert.equal(await notice(), 'Please fill all the fields');
        await closeNotice();
        await page.$eval(
            '#oldPassword',
            (input, text) => {
                input.value = text;
            },
            COUNTER.password,
        );
        await page.$eval('#newPassword', input => {
            input.value = 'thirty-new-secret';
        });
        await page.click('#save_password');
        await waitFor(async () => (await notice()) !== null, { what: 'the password answer' });
        await closeNotice();
        assert.equal(await page.$eval('#oldPassword', input => input.value), '');
        await assert.rejects(loginReply(server, COUNTER.username, COUNTER.password));
        await loginReply(server, COUNTER.username, 'thirty-new-secret');
        COUNTER.password = 'thirty-new-secret';
        // The screen lock, still on the login password, follows it.
        await waitFor(() => lockPinIs('thirty-new-secret'), { what: 'the lock on the new password' });
        assert.equal(await lockPinIs('thirty-secret'), false);

        await page.type('#oldPIN', 'wrong');
        await page.type('#newPin', '4321');
        await page.click('#change_sl_pin');
        await waitFor(
            () =>
                page.evaluate(() =>
                    [...document.querySelectorAll('.js-snackbar__message')].some(
                        toast => toast.textContent === 'The old pin is not correct.',
                    ),
                ),
            { what: 'the refusal of the old PIN' },
        );
        assert.equal(await lockPinIs('4321'), false, 'a wrong old PIN changes nothing');
        await page.$eval('#oldPIN', input => {
            input.value = '';
        });
        await page.type('#oldPIN', COUNTER.password);
        await page.click('#change_sl_pin');
        await waitFor(() => lockPinIs('4321'), { what: 'the new PIN' });
        // A PIN of its own stays through a password change.
        await page.$eval(
            '#oldPassword',
            (input, text) => {
                input.value = text;
            },
            COUNTER.password,
        );
        await page.$eval('#newPassword', input => {
            input.value = 'thirty-third-secret';
        });
        await page.click('#save_password');
        await waitFor(async () => (await notice()) !== null, { what: 'the second password answer' });
        await closeNotice();
        COUNTER.password = 'thirty-third-secret';
        assert.deepEqual([await lockPinIs('4321'), await lockPinIs('thirty-third-secret')], [true, false]);

        // The next print goes out in Marathi.
        fs.writeFileSync(printLog, '');
        await page.click('.info-close');
        await addBets(page, [['singlal', '7', 10]]);
        await waitForPlayTotal(page, '10');
        await page.click('#bet_pace_btn');
        await waitFor(() => fs.readFileSync(printLog, 'utf8').trim() !== '', { what: 'the print' });
        assert.equal(fs.readFileSync(printLog, 'utf8').trim().split(' ')[0], 'marathi');
        await closeNotice();

        // The strip keeps its order after a restart.
        await host.stop();
        await startTerminal();
        assert.deepEqual(await strip(), ['singlal', 'full_chart', 'search']);
        await page.click('.info_button');
    });

    test("Today's Result names a draw by its round end, as the draw list and receipts do", async () => {
        await server.pastEndOf(draw, () =>
            server.admin('/admin/results', { game_id: draw.game_id, triple: '128', triple2: '370' }),
        );
        await waitForNotice(page, 'Result Published');
        await closeNotice();
        await openPage('todays_result');
        const expected = await pageCall(page, '/js/rules/draw_rules.js', 'draw_time_label', draw.round_end);
        // Its table has three columns: date, round time, result.
        await waitFor(() => page.evaluate(() => $('#example tbody tr').first().find('td').length === 3), {
            what: 'the results',
        });
        const rows = await page.evaluate(() =>
            $('#example tbody tr')
                .toArray()
                .map(tr =>
                    $(tr)
                        .find('td')
                        .toArray()
                        .map(td => td.innerText.trim()),
                ),
        );
        assert.ok(
            rows.some(cells => cells[1] === expected && cells[2].replace(/\s+/g, '') === '128/10/370'),
            JSON.stringify(rows),
        );
    });

    test("the panel chart frame shows the server's chart page, without the bridge, and its loading panel fades", async () => {
        await openPage('bazar_panel_chart');
        await waitFor(() => page.evaluate(() => $('#IFRAME_loader').css('display') === 'none'), {
            what: 'the loading panel to fade',
        });
        const frame = await waitFor(() => page.frames().find(candidate => candidate.url() === `${server.url}/chart`), {
            what: 'the chart frame',
        });
        assert.equal(await frame.evaluate(() => typeof window.__HOST__), 'undefined');
        assert.match(await frame.evaluate(() => document.body.textContent), /Home Bazar/);
    });
});
