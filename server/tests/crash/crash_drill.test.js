'use strict';
// Crash drill: counters place tickets, claim them, move points and convert
// commission against the real operator server on loopback, while the server
// is killed with SIGKILL at random moments and started again on the same
// database and port. After every kill, with the server down, the database
// file is read (read-only, WAL included, as the next start will find it) and
// the books must balance to the paisa: every answered operation is there
// once, every refused one left nothing, and an operation whose answer the
// kill swallowed either happened whole or not at all. The play and the
// audit are in drill.js.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
// Sets TZ to a zone where it is about noon: the drill's draws lie an hour
// around "now" and must stay within the server's today (the shared launcher
// gives the server that zone).
const { stopProcess } = require('../../../tests/lib/processes');
const { startServer } = require('../../../tests/lib/server');
const {
  COUNTERS,
  LANES_PER_COUNTER,
  sleep,
  randomInt,
  killAfter,
  audit,
  prepareWorld,
  newDrill,
  balancesByApi,
  startPlay,
  tally,
} = require('./drill');
const { readDatabase } = require('./sqlite_books');

const BINARY = process.env.VANTORIA_OPERATOR || path.resolve(__dirname, '../../../build/dist/vantoria-operator');
const KILLS = Number(process.env.CRASH_DRILL_KILLS) || 10; // more for a longer soak

// ------------------------------------------------------------------ the drill

test(
  'money survives the server being killed again and again in the middle of play',
  { timeout: 30000 + 3 * KILLS * 2000 },
  async (t) => {
    const started = Date.now();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-crash-drill-'));
    const dbFile = path.join(folder, 'operator.db');
    const drill = newDrill(0);
    // The same database, port and admin token at every start.
    const launch = (port) => startServer({ executable: BINARY, folder, port, adminToken: drill.adminToken });
    const say = (line) => t.diagnostic(line);
    let server = await launch(0);
    drill.port = server.port;
    const lanes = [];
    let running = [];
    let passed = false;
    try {
      await prepareWorld(drill);
      say(
        `set up in ${Date.now() - started} ms: ${COUNTERS} counters, ${COUNTERS * LANES_PER_COUNTER} terminals, an operator`,
      );

      const playStarted = Date.now();
      running = startPlay(drill, lanes);

      // The hardest case is an operation carried out whose answer the kill
      // swallowed: the terminal's retry must get the first answer and move
      // nothing. Most kills catch one; should none have after KILLS kills,
      // the drill goes on (up to three times as many) until one does.
      const swallowed = new Set(); // terminals' operations carried out whose answer a kill swallowed
      let kills = 0;
      for (let kill = 1; kill <= KILLS || (swallowed.size === 0 && kill <= 3 * KILLS); kill++) {
        kills = kill;
        const upFor = randomInt(150, 700);
        const { killedAt } = await killAfter(server.child.pid, upFor);
        const ended = await server.child.exited;
        const onTheWay = (a) => a.sentAt <= killedAt && !(a.endedAt <= killedAt);
        const inFlight = drill.ops.filter((op) => op.attempts.some(onTheWay));
        const answeredBefore = drill.ops.filter((op) =>
          op.attempts.some((a) => a.outcome === 'answered' && a.endedAt <= killedAt),
        ).length;
        assert.equal(
          ended.signal,
          'SIGKILL',
          `the server had ended by itself before kill ${kill}: ${server.child.output}`,
        );
        const downAt = Date.now();
        const db = await readDatabase(dbFile);
        const { problems, figures, wentThrough } = audit(db, drill);
        // In flight at the kill: answered all the same (the answer was on its
        // way), carried out with the answer lost, or never carried out.
        const answeredAnyway = inFlight.filter((op) => op.attempts.find(onTheWay).outcome === 'answered');
        const carriedOut = inFlight.filter((op) => !answeredAnyway.includes(op) && wentThrough(op));
        for (const op of carriedOut) if (op.requestKey) swallowed.add(op);
        say(
          `kill ${kill} after ${upFor} ms up: ${inFlight.length} in flight (${tally(inFlight, (op) => op.type)}): ` +
            `${answeredAnyway.length} answered all the same, ${carriedOut.length} carried out unanswered, ` +
            `${inFlight.length - answeredAnyway.length - carriedOut.length} not carried out; ` +
            `${answeredBefore} operations answered so far; database: ${figures.tickets} tickets, ${figures.claimed} settled, ` +
            `${figures.transfers} transfers, ${figures.ledger} ledger entries; waiting for an answer: ` +
            `${figures.lostHappened} happened, ${figures.lostNotHappened} did not; audit ${Date.now() - downAt} ms`,
        );
        assert.deepEqual(problems.slice(0, 20), [], `the books after kill ${kill}`);
        server = await launch(drill.port);
        assert.equal(server.port, drill.port);
        say(`  back on port ${server.port} after ${Date.now() - downAt} ms down`);
      }
      await sleep(500);
      // Each terminal ends once its last operation is answered.
      drill.stopping = true;
      await Promise.all(running);
      const playMs = Date.now() - playStarted;

      const apiBalances = await balancesByApi(drill);
      assert.equal((await stopProcess(server.child)).code, 0, 'the server stops cleanly at the end');
      const { problems, figures } = audit(await readDatabase(dbFile), drill, apiBalances);
      assert.deepEqual(problems.slice(0, 20), [], 'the books at the end');
      assert.deepEqual(drill.unexpected.slice(0, 20), [], 'answers the drill does not expect');
      const terminalOps = drill.ops.filter((op) => op.requestKey);
      assert.deepEqual(
        terminalOps.filter((op) => op.state === 'pending').map((op) => `${op.type} ${op.name}`),
        [],
        'every operation of the terminals is answered in the end',
      );
      assert.deepEqual(
        [...swallowed].filter((op) => op.state !== 'done').map((op) => `${op.type} ${op.name} ${op.state}`),
        [],
        'an operation carried out before the kill is answered as carried out when sent again',
      );

      const attempts = drill.ops.flatMap((op) => op.attempts);
      const retried = terminalOps.filter((op) => op.attempts.length > 1);
      say(
        `${kills} kills in ${playMs} ms of play; ${drill.ops.length} operations, ` +
          `${Math.round(drill.ops.filter((op) => op.state !== 'pending').length / (playMs / 1000))} answered/s`,
      );
      say(
        `answered: ${tally(
          drill.ops.filter((op) => op.state !== 'pending'),
          (op) => `${op.type} ${op.state}`,
        )}`,
      );
      say(
        `attempts: ${attempts.length}; connection died: ${attempts.filter((a) => a.outcome === 'lost').length}, ` +
          `refused while down: ${attempts.filter((a) => a.outcome === 'unsent').length}`,
      );
      say(
        `sent again with their keys: ${retried.length} (${tally(retried, (op) => op.type)}), ` +
          `${swallowed.size} of them carried out before the kill (${tally([...swallowed], (op) => op.type)})`,
      );
      say(
        `top-ups without an answer: ${figures.lostHappened} had been carried out, ${figures.lostNotHappened} had not`,
      );
      say(
        `database at the end: ${figures.tickets} tickets, ${figures.claimed} settled, ${figures.transfers} transfers, ` +
          `${figures.ledger} ledger entries; whole drill ${Date.now() - started} ms`,
      );
      // The drill must have bitten: a kill caught a terminal's operation
      // between its commit and its answer, and claims paid.
      assert.ok(swallowed.size > 0, 'no kill caught an operation carried out but not yet answered');
      assert.ok(
        drill.ops.some((op) => op.type === 'claim' && op.state === 'done' && op.win > 0),
        'no claim ever paid',
      );
      passed = true;
    } finally {
      drill.stopping = true;
      drill.abandoned = true;
      await Promise.allSettled(running);
      for (const lane of lanes) lane.agent.destroy();
      if (server.child.exitCode === null && server.child.signalCode === null) await stopProcess(server.child);
      if (passed) fs.rmSync(folder, { recursive: true, force: true });
      else say(`the database is kept in ${folder}`);
    }
  },
);
