// The ticket id in a claim: the check character the terminal strips from a
// scan is the one the real printer program puts in the receipt's barcode
// (decoded with zbarimg), and only a scan loses it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as page from '../../src/js/rules/claim_code.js';

const DIST_DIR = process.env.VANTORIA_DIST_DIR || path.resolve(import.meta.dirname, '../../build/dist');

// What a scanner reads off the receipt the printer program makes for an id.
function scannedBarcode(workDir, ticketId) {
    const record = {
        company_name: 'Vantoria',
        date: '16-12-2026',
        draw_time: '01:00 PM',
        ticket_id: ticketId,
        ticket_time: '12:00 PM',
        counter_name: 'counter',
        bazar_name: 'Kalyan',
        table: ['5x10'],
        game_time: ['01:00 PM'],
        total_points: '10',
    };
    const encoded = Buffer.from(JSON.stringify(record), 'utf8').toString('base64');
    execFileSync(path.join(workDir, 'resources', 'printer', 'printer.exe'), [encoded, 'en'], {
        cwd: workDir,
        stdio: 'ignore',
    });
    const receipt = path.join(workDir, 'resources', 'printer', 'receipts', `${ticketId}.png`);
    return execFileSync('zbarimg', ['--raw', '-q', receipt], { encoding: 'utf8' }).trim();
}

test('the check character is the one on the receipt, for ids of every kind', () => {
    const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-check-'));
    fs.cpSync(path.join(DIST_DIR, 'resources', 'printer'), path.join(workDir, 'resources', 'printer'), {
        recursive: true,
    });
    fs.rmSync(path.join(workDir, 'resources', 'printer', 'receipts'), { recursive: true, force: true });
    try {
        for (const id of ['588154556362', '100000000007', '000000000001', '7', 'A1', 'tk2025x42', 'TK-9']) {
            const scanned = scannedBarcode(workDir, id);
            assert.equal(scanned, id + page.check_character(id), id);
        }
    } finally {
        fs.rmSync(workDir, { recursive: true, force: true });
    }
});

test('a scan loses its check character; a typed id, or a scan without one, is taken whole', () => {
    const scan = id => id + page.check_character(id);
    const cases = [
        [scan('588154556362'), true, '588154556362'],
        [`  ${scan('588154556362')}  `, true, '588154556362'],
        [scan('588154556362').toLowerCase(), true, '588154556362'.toLowerCase()],
        ['588154556362', false, '588154556362'],
        [scan('588154556362'), false, scan('588154556362')],
        // A scan of something that is not one of our barcodes.
        ['4711', true, '4711'],
        ['5', true, '5'],
        ['', true, ''],
    ];
    for (const [code, cameAsScan, expected] of cases) {
        assert.equal(page.ticket_id_of_code(code, cameAsScan), expected, `${JSON.stringify(code)} ${cameAsScan}`);
    }
});
