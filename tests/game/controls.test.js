'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { pageCall } = require('../lib/page_modules');
const { addMarket, addDraws } = require('../lib/operator_setup');
const { pageTurn, pageTimer } = require('../lib/page_events');
const { startGameTerminal, recordSounds, pressKeys, scan, waitForDialogGone } = require('./game_helpers');
const { settleStore } = require('../charts/chart_helpers');

const COUNTER = { username: 'counter5', name: 'Counter Five', password: 'five-secret' };
// A refused key in an entry box is told once the keys have stopped this long.
const REFUSAL_TOLD_AFTER_MS = 80;
// A dialog queued behind one shown outside the queue looks again this often.
const OTHER_DIALOG_POLL_MS = 250;

// The frame's own controls on the real host. The claim itself is tested with
// the tickets: here the page's claim requests are recorded and never sent.
describe('game screen controls', () => {
    let server;
    let host;
    let page;
    before(async () => {
        server = await startServer();
        await server.admin('/admin/counters', { ...COUNTER, balance: 100 });
        await addDraws(server, await addMarket(server, 'Home Bazar', 5, true), [[-600, 1200]]);
        host = await startGameTerminal(server, COUNTER, { storage: { sound_on: 'on', ss_lock: 'off' } });
        page = host.page;
        await recordSounds(page);
        await page.evaluate(async () => {
            window.claims = [];
            // Claims are caught here and never answered.
            const send = window.fetch;
            window.fetch = function (url, init) {
                if (String(url).includes('/claimBet')) {
                    window.claims.push(JSON.parse(init.body).ticket_id);
                    return new Promise(() => {});
                }
                return send.apply(this, arguments);
            };
            window.amountEvents = [];
            (await import('/js/screens/amount_buttons.js')).amount_changed.listen(amount =>
                window.amountEvents.push(amount),
            );
        });
    });
    after(async () => {
        if (host) await host.stop();
        if (server) await server.stop();
    });

    const takeClaims = () => page.evaluate(() => window.claims.splice(0));
    const takeSounds = () => page.evaluate(() => window.soundLog.splice(0));
    const selectedAmount = () => pageCall(page, '/js/screens/amount_buttons.js', 'selected_bet_amount');
    const highlighted = () =>
        page.evaluate(() =>
            $('.bet_amount.button-coin-active, .bet_amount.button-coin-c-active')
                .toArray()
                .map(button => [
                    button.getAttribute('data-sp') || button.textContent,
                    button.className.includes('c-active') ? 'c' : 'a',
                ]),
        );

    test('amount buttons: value, one highlight, the event and the sound each time', async () => {
        assert.deepEqual(await highlighted(), [], 'nothing chosen at start');
        assert.equal(await selectedAmount(), 0);
        // Amounts in paise; Delete is -1.
        const cases = [
            ['2.5', 250],
            ['200', 20000],
            ['Delete', -1],
            ['1', 100],
        ];
        for (const [label, value] of cases) {
            await page.evaluate(
                label =>
                    $('.bet_amount')
                        .filter((i, b) => b.textContent === label)[0]
                        .click(),
                label,
            );
            assert.equal(await selectedAmount(), value, label);
            assert.deepEqual(await highlighted(), [[label === 'Delete' ? 'delete_amount' : label, 'a']], label);
            const colour = await page.evaluate(() => getComputedStyle($('.button-coin-active')[0]).backgroundImage);
            assert.match(colour, /rgb\(240, 78, 78\).*rgb\(186, 58, 58\)/, label);
        }
        assert.deepEqual(await page.evaluate(() => window.amountEvents.splice(0)), [250, 20000, -1, 100]);

        assert.deepEqual(await takeSounds(), Array(4).fill('bid_value_change'));
    });

    test('custom amount: the button opens the dialog, ready for typing; Set takes the typed value, empty means 0', async () => {
        const cases = [
            ['35', 3500, '35'],
            ['', 0, ''],
            ['-3', -300, '-3'],
            ['12.5', 1250, '12.5'],
        ];
        for (const [typed, value, label] of cases) {
            await page.click('.custom_bet_button');
            assert.deepEqual(
                await page.evaluate(() => [$('#custom_bet_modal').hasClass('hidden'), document.activeElement.id]),
                [false, 'custom_amount'],
            );
            await page.evaluate(typed => $('#custom_amount').val(typed), typed);
            await page.click('#set_custom_amount');
            const state = [
                await selectedAmount(),
                ...(await page.evaluate(() => [
                    $('.custom_bet_button').text(),
                    $('#custom_bet_modal').hasClass('hidden'),
                ])),
            ];
            assert.deepEqual(state, [value, label, true], `typed "${typed}"`);
            assert.deepEqual(await highlighted(), [['custom_amount', 'c']], `typed "${typed}"`);
        }
        assert.deepEqual(await page.evaluate(() => window.amountEvents.splice(0)), [3500, 0, -300, 1250]);
        await pageTurn(page);
        assert.deepEqual(await takeSounds(), Array(4).fill('bid_value_change'), 'Set itself plays nothing');
    });

    test('modal rule: a click on the overlay closes, a click in the body does not', async () => {
        await page.click('.custom_bet_button');
        await page.click('#custom_amount');
        assert.equal(await page.evaluate(() => $('#custom_bet_modal').hasClass('hidden')), false);
        await page.mouse.click(5, 5);
        assert.equal(await page.evaluate(() => $('#custom_bet_modal').hasClass('hidden')), true);
        await takeSounds();
    });

    test('sound switch flips the flag, the stored value and the icon', async () => {
        const read = () =>
            page.evaluate(async () => [
                (await import('/js/sound.js')).is_sound_on(),
                localStorage.getItem('sound_on'),
                getComputedStyle(document.querySelector('.volume_off_icon')).display !== 'none',
            ]);
        await page.click('.volume_toggle');
        assert.deepEqual(await read(), [false, 'off', true]);
        await page.click('.bet_amount');
        await pageTurn(page);
        assert.deepEqual(await takeSounds(), [], 'silent while off');
        await page.click('.volume_toggle');
        assert.deepEqual(await read(), [true, 'on', false]);
    });

    const keys = steps => pressKeys(page, steps);

    // What a receipt's barcode holds: the id and its check character.
    const barcode = async id => id + (await pageCall(page, '/js/rules/claim_code.js', 'check_character', id));

    test('barcode capture: a scan with no field focused claims its ticket id; keys typed in a field never claim', async () => {
        await page.evaluate(() => document.activeElement.blur());
        // A scanner: every key within 300 ms; the check character is dropped.
        await keys(scan(await barcode('12345678')));
        // A pause of 300 ms or more starts over.
        await keys([['1', 20], ['2', 20], ['3', 20], ['4', 400], ...scan(await barcode('5678'))]);
        // One key and Enter, slowly: nothing.
        await keys([
            ['7', 400],
            ['Enter', 20],
        ]);
        // An id typed blind, without a check character, is taken whole.
        await keys(scan('4711'));
        assert.deepEqual(await takeClaims(), ['12345678', '5678', '4711']);

        // A receipt scanned while the cursor is in a bet entry box is a
        // claim: the box keeps what it had, silently, and no line is added.
        await takeSounds();
        for (const field of ['#searchInputGlobal', '#full_chart_search_input']) {
            await page.$eval(field, input => {
                input.value = '12';
                input.focus();
            });
            await keys(scan(await barcode('588154556362'), 10));
            assert.deepEqual(
                await page.$eval(field, input => [input.value, input.classList.contains('entry_key_refused')]),
                ['12', false],
                field,
            );
            await page.$eval(field, input => {
                input.value = '';
            });
        }
        assert.deepEqual(await takeClaims(), ['588154556362', '588154556362']);
        await pageTimer(page, REFUSAL_TOLD_AFTER_MS);
        assert.deepEqual(
            (await takeSounds()).filter(name => name === 'error_sound_effect'),
            [],
            'no refusal heard',
        );

        // Other keys typed into a field belong to it, at any speed, Enter
        // included: a code without its check character, typing at a
        // person's pace, and any other field.
        await page.click('.custom_bet_button');
        await waitFor(() => page.evaluate(() => $('#custom_amount').is(':visible')), { what: 'the custom amount box' });
        for (const [field, text] of [
            ['#searchInputGlobal', '900800700'],
            ['#custom_amount', await barcode('900800700')],
        ]) {
            await page.focus(field);
            await keys(scan(text, 15));
            await page.$eval(field, input => {
                input.value = '';
            });
            await page.type(field, '125', { delay: 120 });
            await page.keyboard.press('Enter');
            await page.$eval(field, input => {
                input.value = '';
            });
        }
        await page.evaluate(() => $('#custom_bet_modal').addClass('hidden'));
        assert.deepEqual(await takeClaims(), []);
        await page.evaluate(() => document.activeElement.blur());
    });

    test('the claim box claims what it holds: a scanned code without its check character, a typed id whole', async () => {
        // A scan's keys come hard on each other (no gap at all, so that a
        // busy machine cannot stretch them); typing by hand leaves 120 ms.
        const claimBox = async (text, gapMs) => {
            await page.$eval('#barcode_claim', input => {
                input.value = '';
                input.focus();
            });
            await keys(scan(text, gapMs));
        };
        await claimBox(await barcode('588154556362'), 0);
        await claimBox('588154556362', 120);
        // Typed by hand, a text that happens to end in its check character is still an id.
        await claimBox(await barcode('58815455636'), 120);
        assert.deepEqual(await takeClaims(), ['588154556362', '588154556362', await barcode('58815455636')]);
        await page.$eval('#barcode_claim', input => {
            input.value = '';
        });
        await takeSounds();
        await page.evaluate(() => document.activeElement.blur());
    });

    test('Claim trims the field and claims it whole; an empty field asks for a barcode', async () => {
        await page.evaluate(() => $('#barcode_claim').val('   4711  '));
        await page.click('#claim_win');
        assert.deepEqual(await takeClaims(), ['4711']);
        await page.evaluate(() => $('#barcode_claim').val('   '));
        await page.click('#claim_win');
        await waitFor(() => page.evaluate(() => Swal.isVisible()), { what: 'the notice' });
        assert.equal(await page.evaluate(() => Swal.getTitle().textContent), 'Please enter barcode');
        assert.deepEqual(await takeClaims(), []);
        await page.evaluate(() => Swal.close());
        // The closing dialog's backdrop takes clicks until it is gone.
        await waitForDialogGone(page);
        assert.deepEqual(await takeSounds(), ['clear_claim_sound', 'clear_claim_sound']);
    });

    async function lockDialog(password, action) {
        await page.click('.screen_lock');
        await waitFor(() => page.evaluate(() => Swal.isVisible() && Swal.getTitle().textContent === 'Enter Password'), {
            what: 'the password dialog',
        });
        const input = await page.evaluate(() => {
            const field = Swal.getInput();
            return [
                field.type,
                field.placeholder,
                Swal.getPopup().querySelector('.swal2-input-label').textContent,
                field.getAttribute('autocapitalize'),
                field.getAttribute('autocorrect'),
                Swal.getConfirmButton().textContent,
            ];
        });
        assert.deepEqual(input, ['password', 'Password', 'Please confirm your password', 'off', 'off', 'Verify']);
        if (action === 'cancel') {
            await page.click('.swal2-cancel');
        } else {
            await page.type('.swal2-input', password);
            await page.click('.swal2-confirm');
        }
    }
    const locked = () => pageCall(page, '/js/screens/screen_lock.js', 'screen_locked');
    const lockState = async () => [
        await locked(),
        ...(await page.evaluate(() => [
            document.body.classList.contains('ui-locked'),
            localStorage.getItem('ss_lock'),
            getComputedStyle(document.querySelector('.lock_closed_icon')).display !== 'none',
        ])),
    ];

    test('screen lock: wrong password keeps the dialog, Cancel changes nothing', async () => {
        await lockDialog('not-it');
        await waitFor(
            () =>
                page.evaluate(
                    () =>
                        Swal.getValidationMessage() &&
                        Swal.getValidationMessage().textContent === 'Incorrect password' &&
                        !Swal.isLoading(),
                ),
            { what: 'the refusal' },
        );
        assert.equal(await page.evaluate(() => Swal.isVisible()), true);
        await page.click('.swal2-cancel');
        await waitForDialogGone(page);
        assert.deepEqual(await lockState(), [false, false, 'off', false]);
        await lockDialog(null, 'cancel');
        await waitForDialogGone(page);
        assert.deepEqual(await lockState(), [false, false, 'off', false]);
    });

    test("screen lock: a locked screen is covered and takes no click and no key but the unlock dialog's", async () => {
        await lockDialog(COUNTER.password);
        await waitFor(locked, { what: 'the lock' });
        assert.deepEqual(await lockState(), [true, true, 'on', true]);
        await waitForDialogGone(page);
        const cover = await page.evaluate(() => {
            const style = getComputedStyle(document.body, '::after');
            return [style.position, style.backgroundColor, style.zIndex];
        });
        assert.deepEqual(cover, ['fixed', 'rgba(15, 23, 42, 0.6)', '1000']);

        const before = await selectedAmount();
        // Real mouse clicks at the centre of controls reach nothing.
        for (const selector of [
            '.bet_amount[data-sp="delete_amount"]',
            '#all_bazar',
            '.info_button',
            '#clear_all_btn',
        ]) {
            const box = await (await page.$(selector)).boundingBox();
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        }
        await pageTurn(page);
        const after = await page.evaluate(async () => ({
            value: (await import('/js/screens/amount_buttons.js')).selected_bet_amount(),
            modal: $('#bazar_modal').hasClass('hidden'),
            info: $('#info_div').hasClass('hidden'),
            dialog: Swal.isVisible(),
            cursor: getComputedStyle(document.querySelector('#all_bazar')).cursor,
        }));
        assert.deepEqual(after, { value: before, modal: true, info: true, dialog: false, cursor: 'not-allowed' });

        // Nor the keyboard: no scan is claimed, no field takes text, Tab moves nothing.
        await keys(scan(await barcode('55501')));
        await page.focus('#searchInputGlobal');
        await page.keyboard.type('5x10');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Tab');
        assert.deepEqual(await page.evaluate(() => [$('#searchInputGlobal').val(), document.activeElement.id]), [
            '',
            'searchInputGlobal',
        ]);
        assert.deepEqual(await takeClaims(), []);
        await page.evaluate(() => document.activeElement.blur());

        // The unlock dialog takes its password, typed at any speed, and its Enter.
        await page.click('.screen_lock');
        await waitFor(() => page.evaluate(() => Swal.isVisible() && Swal.getInput() !== null), {
            what: 'the password dialog',
        });
        await page.type('.swal2-input', COUNTER.password, { delay: 5 });
        await page.keyboard.press('Enter');
        await waitFor(async () => !(await locked()), { what: 'the unlock' });
        assert.deepEqual(await lockState(), [false, false, 'off', false]);
        assert.deepEqual(await takeClaims(), []);
        await waitForDialogGone(page);
    });

    test('Clear asks first; with nothing to clear it says so', async () => {
        const confirmClear = async answer => {
            await page.click('#clear_all_btn');
            await waitFor(
                () =>
                    page.evaluate(
                        () => Swal.isVisible() && Swal.getTitle().textContent === 'Are You sure You want to clear ?',
                    ),
                { what: 'the question' },
            );
            assert.deepEqual(
                await page.evaluate(() => [Swal.getConfirmButton().textContent, Swal.getCancelButton().textContent]),
                ['Yes', 'No'],
            );
            await page.click(answer === 'Yes' ? '.swal2-confirm' : '.swal2-cancel');
        };
        // After No the question goes, and a notice queued behind it would
        // have shown at the queue's next look.
        const declined = async () => {
            await confirmClear('No');
            await waitForDialogGone(page);
            await pageTimer(page, OTHER_DIALOG_POLL_MS);
        };
        await declined();
        assert.equal(await page.evaluate(() => Swal.isVisible()), false);

        await confirmClear('Yes');
        await waitFor(
            () => page.evaluate(() => Swal.isVisible() && Swal.getTitle().textContent === 'Please enter bet'),
            { what: 'the notice' },
        );
        assert.equal(await page.evaluate(() => $(Swal.getConfirmButton()).is(':visible')), false);
        await page.evaluate(() => Swal.close());
        await waitFor(() => page.evaluate(() => !Swal.isVisible()), { what: 'the notice to close' });

        const pendingTotal = () => pageCall(page, '/js/pending_bets.js', 'pending_total');
        await pageCall(page, '/js/pending_bets.js', 'change_pending', 'a bet', [
            { set: { chart_name: 'singlal', b_number: '5', amount: 50 } },
        ]);
        await declined();
        // The store answers after any clearing asked of it before.
        await settleStore(page);
        assert.equal(await pendingTotal(), 50, 'No keeps the bets');
        await confirmClear('Yes');
        await waitFor(async () => (await pendingTotal()) === 0, { what: 'the bets to be cleared' });
        const stored = await page.evaluate(() =>
            __HOST__.sql.load('sqlite:mydatabase.db').then(db => db.select('SELECT COUNT(*) AS n FROM charts;', [])),
        );
        assert.deepEqual(stored, [{ n: 0 }]);
        assert.equal(await page.$eval('#play_balance', element => element.textContent), '0');
        // The chart shown is shown again, empty.
        await waitFor(async () => (await page.evaluate(() => window.soundLog)).length === 2, {
            what: 'the chart shown again',
        });
        assert.deepEqual(await takeSounds(), ['clear_claim_sound', 'change_chart_sound']);
        // The confirmation fades out over the page; the next click must not land on it.
        await waitForDialogGone(page);
    });

    test('information view: the button swaps the views, the menu moves the mark, the close icon comes back', async () => {
        await page.click('.info_button');
        const shown = await page.evaluate(() => [
            $('#info_div').is(':visible'),
            $('#game_div').is(':visible'),
            $('.info_nenu_button-active').attr('data-page'),
            $('.info_title').text().replace(/\s+/g, ' ').trim(),
        ]);
        assert.deepEqual(shown, [true, false, 'my_recodes', '[ My Records ]']);
        const menu = await page.evaluate(() =>
            $('.info_nenu_button')
                .toArray()
                .map(entry => [entry.dataset.page, entry.textContent.trim()]),
        );
        assert.deepEqual(menu, [
            ['my_recodes', 'My Records'],
            ['todays_result', "Today's Result"],
            ['point_transfer', 'Point Transfer'],
            ['bazar_panel_chart', 'Bazar Panel Chart'],
            ['my_business', 'My Business'],
            ['commission_history', 'Commission History'],
            ['withdrawals', 'Withdrawals'],
            ['mobile_users', 'Mobile Users'],
            ['settings', 'Settings'],
        ]);
        await page.click('.info_nenu_button[data-page="settings"]');
        assert.deepEqual(
            await page.evaluate(() => [
                $('.info_nenu_button-active').length,
                $('.info_nenu_button-active').attr('data-page'),
            ]),
            [1, 'settings'],
        );
        await page.click('.info-close');
        assert.deepEqual(await page.evaluate(() => [$('#info_div').is(':visible'), $('#game_div').is(':visible')]), [
            false,
            true,
        ]);
    });

    test('the close icon returns to the login page with the session kept', async () => {
        await Promise.all([page.waitForNavigation(), page.click('.close_application')]);
        assert.equal(page.url(), 'app://localhost/index.html');
        assert.notEqual(await page.evaluate(() => localStorage.getItem('token')), null);
    });
});
