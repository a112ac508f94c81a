'use strict';
// A stand-in ESC/POS printer on a pseudo-terminal (escpos_stand_in.py): it
// answers the real-time status requests as a printer in a given condition
// and reports every command it receives, which this module keeps in order.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { spawn } = require('node:child_process');

function startEscposPrinter() {
    const child = spawn('python3', [path.join(__dirname, 'escpos_stand_in.py')], {
        stdio: ['pipe', 'pipe', 'inherit'],
    });
    const printer = { child, device: null, commands: [] };
    const waiters = new Set();
    const settle = message => {
        for (const waiter of [...waiters]) {
            if (waiter.check(message)) {
                waiters.delete(waiter);
                waiter.resolve();
            }
        }
    };
    // Resolves on the first report for which check returns true.
    const next = check => new Promise(resolve => waiters.add({ check, resolve }));

    readline.createInterface({ input: child.stdout }).on('line', line => {
        const message = JSON.parse(line);
        if (message.command) printer.commands.push(message);
        settle(message);
    });
    const started = next(message => {
        if (!message.device) return false;
        printer.device = message.device;
        return true;
    });

    printer.setCondition = condition => {
        const confirmed = next(message => message.condition === condition);
        child.stdin.write(`${condition}\n`);
        return confirmed;
    };
    // Resolves once `count` jobs have ended (cut or fed out) since `from`.
    printer.jobsEnded = (count, from = 0) =>
        printer.commands.slice(from).filter(isJobEnd).length >= count
            ? Promise.resolve()
            : next(() => printer.commands.slice(from).filter(isJobEnd).length >= count);
    printer.stop = () => {
        child.stdin.end();
        return new Promise(resolve => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
    };
    return started.then(() => printer);
}

const isJobEnd = command => command.command === 'cut' || command.command === 'feed';

// The received commands as one word each: "status", "reset", "raster", "cut".
function commandNames(commands) {
    return commands.map(command => command.command);
}

// The rasters of each job (reset to cut), joined into one bitmap.
function jobBitmaps(commands) {
    const bitmaps = [];
    let current = null;
    for (const command of commands) {
        if (command.command === 'reset') current = { bytesWide: 0, rows: 0, chunks: [] };
        if (command.command === 'raster' && current) {
            current.bytesWide = command.bytes_wide;
            current.rows += command.rows;
            current.chunks.push(Buffer.from(command.data, 'base64'));
        }
        if (isJobEnd(command) && current) {
            bitmaps.push({ bytesWide: current.bytesWide, rows: current.rows, bits: Buffer.concat(current.chunks) });
            current = null;
        }
    }
    return bitmaps;
}

// The barcodes zbarimg reads in a job's bitmap (PBM keeps its bit order).
function scanBitmap(bitmap) {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-paper-')), 'paper.pbm');
    fs.writeFileSync(file, Buffer.concat([Buffer.from(`P4\n${bitmap.bytesWide * 8} ${bitmap.rows}\n`), bitmap.bits]));
    return execFileSync('zbarimg', ['--raw', '-q', file], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'ignore'],
    }).trim();
}

module.exports = { startEscposPrinter, commandNames, jobBitmaps, scanBitmap };
