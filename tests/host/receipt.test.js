'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHost, waitForPage, installTerminal } = require('../lib/host');

const START_PAGE = 'app://localhost/index.html';

const ticketRecord = (ticketId, bazar) => ({
    company_name: 'Vantoria',
    date: '15-12-2026',
    draw_time: '10:15 AM',
    ticket_id: ticketId,
    ticket_time: '10:02 AM',
    counter_name: 'demo',
    bazar_name: bazar,
    table: ['128 X 10', '47 X 20', 'SP 3 X 5 = 15'],
    game_time: ['10:15 AM', '10:30 AM'],
    total_points: '90',
});
const encode = record => Buffer.from(JSON.stringify(record), 'utf8').toString('base64');

// The real host runs the real printer program installed beside it with its
// configuration and fonts, started as a shortcut with another "Start in"
// folder would start it: receipts land beside the program all the same.
describe('printing a receipt through the host started from another folder', () => {
    let host;
    let terminal;
    let startFolder;
    before(async () => {
        const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-receipt-'));
        terminal = installTerminal(path.join(workDir, 'terminal'));
        startFolder = path.join(workDir, 'elsewhere');
        fs.mkdirSync(startFolder);
        host = await startHost({ executable: terminal.executable, cwd: startFolder });
        await waitForPage(host.page, START_PAGE);
    });
    after(() => host && host.stop());

    test('two tickets printed at once both come out with a barcode of the id and one more character', async () => {
        const tickets = [
            ['4711023', 'en', 'KALYAN'],
            ['4711024', 'marathi', 'मिलन डे'],
        ];
        const replies = await host.page.evaluate(
            calls =>
                Promise.all(
                    calls.map(([ticketData, lnMode]) => __HOST__.core.invoke('print_recipt', { ticketData, lnMode })),
                ),
            tickets.map(([id, mode, bazar]) => [encode(ticketRecord(id, bazar)), mode]),
        );
        for (const [index, [id]] of tickets.entries()) {
            assert.match(replies[index], new RegExp(`^Child process output: receipt ${id} written to `));
            const png = path.join(terminal.receiptsDir, `${id}.png`);
            const scanned = execFileSync('zbarimg', ['--raw', '-q', png], {
                encoding: 'utf8',
                stdio: ['ignore', 'pipe', 'ignore'],
            }).trim();
            assert.equal(scanned.length, id.length + 1, scanned);
            assert.equal(scanned.slice(0, -1), id);
            assert.match(scanned.slice(-1), /\S/);
        }
        assert.deepEqual(fs.readdirSync(startFolder), [], 'nothing is looked for or written in the start folder');
    });

    test('a malformed ticket is refused by the printer program with its exit status and reason', async () => {
        const outcome = await host.page.evaluate(() =>
            __HOST__.core.invoke('print_recipt', { ticketData: 'not base64!', lnMode: 'en' }).then(
                ok => ({ ok }),
                error => ({ error }),
            ),
        );
        assert.match(outcome.error, /^Child process exited with non-zero code: 2: printer: \S/);
    });
});
