'use strict';
// The real host and printer program printing on an ESC/POS printer: a
// stand-in on a pseudo-terminal that answers the status requests as a
// printer in a given condition would and keeps every byte it receives.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHost, waitForPage, installTerminal } = require('../lib/host');
const { startEscposPrinter, commandNames, jobBitmaps, scanBitmap } = require('../lib/escpos_printer');
const { waitFor } = require('../lib/processes');

const START_PAGE = 'app://localhost/index.html';

const ticketRecord = ticketId => ({
    company_name: 'Vantoria',
    date: '15-12-2026',
    draw_time: '10:15 AM',
    ticket_id: ticketId,
    ticket_time: '10:02 AM',
    counter_name: 'demo',
    bazar_name: 'KALYAN',
    table: ['128 X 10', '47 X 20'],
    game_time: ['10:15 AM'],
    total_points: '30',
});
const encode = ticketId => Buffer.from(JSON.stringify(ticketRecord(ticketId)), 'utf8').toString('base64');

// The commands of one job: its three status requests before and after the
// raster bands when the printer answers them; when it does not, the one
// request left unanswered and the job alone.
const STATUS_REQUESTS = ['status', 'status', 'status'];
const expectedJob = (commands, answered = true) => {
    const bands = Array(commandNames(commands).filter(name => name === 'raster').length).fill('raster');
    const job = ['reset', ...bands, 'cut'];
    return answered ? [...STATUS_REQUESTS, ...job, ...STATUS_REQUESTS] : ['status', ...job];
};
const scannedId = bitmap => scanBitmap(bitmap).slice(0, -1); // the id without its check character

describe('printing on an ESC/POS printer through the host', () => {
    let host;
    let printer;
    before(async () => {
        printer = await startEscposPrinter();
        const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-escpos-'));
        const terminal = installTerminal(workDir);
        fs.writeFileSync(
            path.join(terminal.printerDir, 'printer.json'),
            JSON.stringify({ paper_width_dots: 576, output: 'escpos', escpos: { device: printer.device, cut: true } }),
        );
        host = await startHost({ executable: terminal.executable, cwd: workDir });
        await waitForPage(host.page, START_PAGE);
    });
    after(async () => {
        if (host) await host.stop();
        if (printer) await printer.stop();
    });

    const print = (ticketId, extra = {}) =>
        host.page.evaluate(
            args =>
                __HOST__.core.invoke('print_recipt', args).then(
                    ok => ({ ok }),
                    error => ({ error }),
                ),
            { ticketData: encode(ticketId), lnMode: 'en', ...extra },
        );
    // Prints one receipt and returns the reply and the commands it sent.
    const printOne = async (ticketId, extra) => {
        const from = printer.commands.length;
        const outcome = await print(ticketId, extra);
        if (outcome.ok) await printer.jobsEnded(1, from);
        return { outcome, commands: printer.commands.slice(from) };
    };

    test('a printer that cannot print fails the print with its reason, and nothing is sent', async () => {
        for (const [condition, reason] of [
            ['paper_out', 'paper out'],
            ['cover_open', 'cover open'],
            ['offline', 'offline'],
        ]) {
            await printer.setCondition(condition);
            const { outcome } = await printOne('4711023');
            assert.equal(
                outcome.error,
                `Child process exited with non-zero code: 5: printer: ${reason} on the printer ${printer.device}; nothing was printed`,
                condition,
            );
        }
        assert.deepEqual(
            commandNames(printer.commands).filter(name => name !== 'status'),
            [],
        );
    });

    test("the page's print shows the counter the printer's reason", async () => {
        await printer.setCondition('paper_out');
        const printed = await host.page.evaluate(async encoded => {
            const { print_ticket } = await import('./js/ticket_store.js');
            return print_ticket('4711023', encoded);
        }, encode('4711023'));
        assert.equal(printed, false);
        const notice = await waitFor(
            () => host.page.evaluate(() => document.querySelector('.swal2-title')?.textContent),
            { what: 'the notice' },
        );
        assert.match(notice, /^The receipt of ticket 4711023 was not printed \(.*printer: paper out on the printer /);
        assert.match(notice, /Print it again with Re Print in My Records\.$/);
    });

    test('a ready printer, and one that never answers, print the receipt', async () => {
        for (const condition of ['ready', 'silent']) {
            await printer.setCondition(condition);
            const { outcome, commands } = await printOne('4711024');
            assert.equal(outcome.ok, `Child process output: receipt 4711024 printed on ${printer.device}\n`);
            assert.deepEqual(commandNames(commands), expectedJob(commands, condition === 'ready'), condition);
            assert.deepEqual(jobBitmaps(commands).map(scannedId), ['4711024']);
        }
    });

    test('two receipts printed at once come out one after the other', async () => {
        await printer.setCondition('ready');
        const from = printer.commands.length;
        const outcomes = await Promise.all([print('5550001'), print('5550002')]);
        assert.ok(
            outcomes.every(outcome => outcome.ok),
            JSON.stringify(outcomes),
        );
        await printer.jobsEnded(2, from);
        const commands = printer.commands.slice(from);
        const cut = commandNames(commands).indexOf('cut') + 1 + STATUS_REQUESTS.length;
        assert.deepEqual(commandNames(commands.slice(0, cut)), expectedJob(commands.slice(0, cut)));
        assert.deepEqual(commandNames(commands.slice(cut)), expectedJob(commands.slice(cut)));
        assert.deepEqual(jobBitmaps(commands).map(scannedId).sort(), ['5550001', '5550002']);
    });

    // The copy is the original with a band inserted under the company name:
    // the rows above it and below it are the original's.
    test('a re-print carries a copy mark the first print does not, in both languages', async () => {
        await printer.setCondition('ready');
        for (const lnMode of ['en', 'marathi']) {
            const [original] = jobBitmaps((await printOne('4711025', { lnMode })).commands);
            const [copy] = jobBitmaps((await printOne('4711025', { lnMode, copy: true })).commands);
            const row = (bitmap, y) => bitmap.bits.subarray(y * bitmap.bytesWide, (y + 1) * bitmap.bytesWide);
            const band = copy.rows - original.rows;
            assert.ok(band > 0, lnMode);
            let top = 0;
            while (row(original, top).equals(row(copy, top))) top += 1;
            for (let y = top; y < original.rows; y += 1)
                assert.ok(row(original, y).equals(row(copy, y + band)), `${lnMode}: row ${y} moved down whole`);
            const inked = y =>
                row(copy, y).reduce((count, byte) => count + (byte.toString(2).match(/1/g) || []).length, 0);
            const widest = Math.max(...Array.from({ length: band }, (_, i) => inked(top + i)));
            assert.ok(widest > copy.bytesWide * 8 * 0.8, `${lnMode}: a black bar across the paper`);
            assert.equal(scanBitmap(copy), scanBitmap(original));
        }
    });
});
