'use strict';
// Restore drill: counters place tickets, claim them and move points against
// the real server on loopback while `vantoria-operator backup` copies its
// store; then a server starts on the copy. The copy must be sound page by
// page, its books must balance to the paisa (drill.js's audit of the books
// against themselves), it must hold every ticket answered before the backup
// began and none asked for after it ended, and the server on it must answer
// the balances the copy holds.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
// Sets TZ to a zone where it is about noon (the drill's draws lie around now).
const { stopProcess, waitFor } = require('../../../tests/lib/processes');
const { startServer } = require('../../../tests/lib/server');
const { auditBooks, prepareWorld, newDrill, balancesByApi, startPlay } = require('../crash/drill');
const { readDatabase, integrityCheck } = require('../crash/sqlite_books');

const BINARY = process.env.VANTORIA_OPERATOR || path.resolve(__dirname, '../../../build/dist/vantoria-operator');

const answered = (drill) => drill.ops.filter((op) => op.state !== 'pending').length;

function backUp(store, copy) {
  return new Promise((resolve, reject) => {
    execFile(BINARY, ['backup', '--db', store, '--to', copy], (error, stdout, stderr) => {
      if (error) reject(new Error(`backup failed: ${stderr || error.message}`));
      else resolve({ stdout, stderr });
    });
  });
}

test('a backup taken during play restores into a server whose books balance', { timeout: 60000 }, async (t) => {
  const started = Date.now();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-restore-drill-'));
  const copyFolder = path.join(folder, 'restored');
  fs.mkdirSync(copyFolder);
  const store = path.join(folder, 'operator.db');
  const copy = path.join(copyFolder, 'operator.db');
  const drill = newDrill(0);
  const server = await startServer({ executable: BINARY, folder, adminToken: drill.adminToken });
  drill.port = server.port;
  let restored = null;
  const lanes = [];
  let running = [];
  let passed = false;
  try {
    await prepareWorld(drill);
    running = startPlay(drill, lanes);

    // In the middle of play: some hundreds of operations before, as many after.
    await waitFor(() => answered(drill) >= 300, { what: 'play to get going', intervalMs: 10 });
    const backupStarted = performance.timeOrigin + performance.now();
    const answeredBefore = answered(drill);
    const { stdout } = await backUp(store, copy);
    const backupEnded = performance.timeOrigin + performance.now();
    const answeredDuring = answered(drill) - answeredBefore;
    await waitFor(() => answered(drill) >= answeredBefore + answeredDuring + 300, {
      what: 'play to go on',
      intervalMs: 10,
    });
    drill.stopping = true;
    await Promise.all(running);
    t.diagnostic(
      `${stdout.trim()} in ${Math.round(backupEnded - backupStarted)} ms, ` +
        `${answeredDuring} operations answered meanwhile; ${answered(drill)} in all`,
    );
    assert.equal(stdout, `backup ${copy}: ${fs.statSync(copy).size} bytes\n`);
    assert.ok(fs.existsSync(`${store}-live`), 'the live channel keeps a journal beside the store');
    assert.deepEqual(fs.readdirSync(copyFolder), ['operator.db'], 'only the store is copied, nothing beside it');

    assert.equal(await integrityCheck(copy), 'ok');
    const books = await readDatabase(copy);
    assert.deepEqual(auditBooks(books, drill).slice(0, 20), [], 'the books of the copy');
    const inCopy = new Set(books.tickets.map((ticket) => ticket.id));
    const placements = drill.ops.filter((op) => op.type === 'place');
    const answeredFirst = placements.filter(
      (op) => op.state === 'done' && op.attempts.some((a) => a.outcome === 'answered' && a.endedAt <= backupStarted),
    );
    assert.deepEqual(
      answeredFirst.filter((op) => !inCopy.has(op.ticketId)).map((op) => op.name),
      [],
      'tickets answered before the backup began are in the copy',
    );
    const askedAfter = placements.filter((op) => op.attempts[0].sentAt > backupEnded && op.ticketId);
    assert.deepEqual(
      askedAfter.filter((op) => inCopy.has(op.ticketId)).map((op) => op.name),
      [],
      'tickets asked for after the backup ended are not in the copy',
    );
    assert.ok(askedAfter.length > 0, 'play went on after the backup');
    const final = await readDatabase(store);
    assert.ok(final.tickets.length > books.tickets.length, 'the store went on selling');

    // A server on the copy: the counters' sessions and balances are there.
    restored = await startServer({ executable: BINARY, folder: copyFolder, adminToken: drill.adminToken });
    drill.port = restored.port;
    const balances = await balancesByApi(drill);
    for (const row of books.counters)
      assert.equal(balances.get(row.id), row.balance, `${row.username}'s balance on the restored server`);
    t.diagnostic(
      `copy: ${books.tickets.length} tickets, ${books.ledger.length} ledger entries; ` +
        `store: ${final.tickets.length} tickets; whole drill ${Date.now() - started} ms`,
    );
    passed = true;
  } finally {
    drill.stopping = true;
    drill.abandoned = true;
    await Promise.allSettled(running);
    for (const lane of lanes) lane.agent.destroy();
    await stopProcess(server.child);
    if (restored) await stopProcess(restored.child);
    if (passed) fs.rmSync(folder, { recursive: true, force: true });
    else t.diagnostic(`the stores are kept in ${folder}`);
  }
});
