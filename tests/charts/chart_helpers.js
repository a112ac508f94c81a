'use strict';
// Driving the chart screens of the real host: choosing amounts, opening
// charts, clicking cells, and reading back what the screen and the local
// database hold.
const { waitFor } = require('../lib/processes');

function chooseAmount(page, label) {
    return page.evaluate(
        label =>
            $('.bet_amount')
                .filter((i, button) => button.textContent === label)[0]
                .click(),
        label,
    );
}

// Reads the terminal's local database as the page does.
function selectLocal(page, sql) {
    return page.evaluate(sql => __HOST__.sql.load('sqlite:mydatabase.db').then(db => db.select(sql, [])), sql);
}

// Waits for every store request issued so far: the host applies a
// database's requests in order, so a read issued now answers after them.
async function settleStore(page) {
    await selectLocal(page, 'SELECT 1;');
    return true;
}

// Adds pending bets through the page's own model, as one change: bets are
// [chart, number, amount in rupees, lead, sub chart].
function addBets(page, bets) {
    return page.evaluate(async bets => {
        const { change_pending, load_pending_bets } = await import('/js/pending_bets.js');
        await load_pending_bets();
        await change_pending(
            'test bets',
            bets.map(([chart_name, b_number, rupees, lead_no = '', sub_chart = '']) => ({
                add: { chart_name, b_number, lead_no, sub_chart, amount: Math.round(rupees * 100) },
            })),
        );
    }, bets);
}

// Clicks a strip button and waits until that chart's page is in the
// container and has read its rows.
async function openChart(page, chart) {
    await page.evaluate(chart => {
        // The page shown now is stale, even when the same chart reloads.
        const shown = document.querySelector('#chart_container .chart_page');
        if (shown) shown.setAttribute('data-stale', '');
        $(`#charts_container_div button[data-chart="${chart}"]`)[0].click();
    }, chart);
    await waitForChart(page, chart);
}

async function waitForChart(page, chart) {
    await waitFor(
        () =>
            page.evaluate(
                chart =>
                    !!document.querySelector(`#chart_container .chart_page[data-chart="${chart}"]:not([data-stale])`),
                chart,
            ),
        { what: `the ${chart} chart` },
    );
    await settleStore(page);
}

// Clicks the n-th cell (0 = first) that shows a number.
function clickCell(page, number, nth = 0) {
    return page.evaluate(
        (number, nth) => document.querySelectorAll(`#chart_container [data-number="${number}"]`)[nth].click(),
        number,
        nth,
    );
}

// Every tagged cell of the open chart: [number, tag text] in page order.
function shownTags(page) {
    return page.evaluate(() =>
        Array.from(document.querySelectorAll('#chart_container [data-number] > .amount_tag')).map(tag => [
            tag.closest('[data-number]').getAttribute('data-number'),
            tag.textContent,
        ]),
    );
}

async function pendingRows(page) {
    await settleStore(page);
    return (await selectLocal(page, 'SELECT * FROM charts ORDER BY id;')).map(row => ({
        ...row,
        b_amount: Number(row.b_amount),
    }));
}

// The rows as [chart, number, amount, lead, sub chart] in entry order.
async function rowTuples(page) {
    return (await pendingRows(page)).map(row => [
        row.chart_name,
        row.b_number,
        row.b_amount,
        row.lead_no,
        row.sub_chart,
    ]);
}

// Empties the pending bets through the page's own model.
async function clearStore(page) {
    await page.evaluate(async () => {
        const { clear_pending, load_pending_bets } = await import('/js/pending_bets.js');
        await load_pending_bets();
        await clear_pending();
    });
}

async function waitForPlayTotal(page, expected) {
    await waitFor(async () => (await page.$eval('#play_balance', element => element.textContent)) === expected, {
        what: `the play total ${expected}`,
        timeoutMs: 5000,
    }).catch(async error => {
        error.message += ` (shown: ${await page.$eval('#play_balance', element => element.textContent)})`;
        throw error;
    });
}

module.exports = {
    chooseAmount,
    selectLocal,
    settleStore,
    addBets,
    openChart,
    waitForChart,
    clickCell,
    shownTags,
    pendingRows,
    rowTuples,
    clearStore,
    waitForPlayTotal,
};
