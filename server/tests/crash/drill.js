'use strict';
// The crash drills' play and audit: terminals that place tickets, claim
// them, move points and convert commission with request keys, an operator
// who tops balances up and declares draws in turn, and the audit of a
// snapshot of the books against itself and against what the terminals were
// answered. The drills differ in what they kill and how they read the books
// (crash_drill.test.js: one SQLite server; scale/two_instances.test.js: two
// instances on PostgreSQL behind HAProxy).
//
// The terminals send every operation with a request key of its own and,
// when the answer does not come (the kill reset the connection), send it
// again with the same key until a server answers. So in the end every
// operation of theirs is answered and there exactly once: one carried out
// before the kill gets its first answer again, one that was not is carried
// out now. (The operator's top-ups go through the admin interface, which
// has no request keys: theirs may stay unanswered.)
//
// Every request carries something that identifies it in the database (the
// bets map of a ticket holds a jodi and stake unique to the counter, a
// transfer its remarks, a commission conversion its amount), so each row is
// traced back to the one request that made it.
//
// The market's draws end one after the other during play: the terminals bet
// on those still open, the operator declares each once it has ended (a
// result is taken no sooner), and the terminals claim tickets as their
// draws are declared.
const http = require('node:http');
const crypto = require('node:crypto');
const { Worker } = require('node:worker_threads');

const COUNTERS = 5;
const LANES_PER_COUNTER = 2; // two terminals of the same shop, racing for its balance
const OPENING = 300000; // paise
const PASSWORD = 'drill password';
const PANES = ['128', '370', '569', '145', '236', '479', '350', '789', '112', '777'];
const DRAWS = 60; // declared one every 150 to 400 ms once ended: more than a drill lasts
const DRAWS_ENDING_EACH_SECOND = 3; // a draw's end is to the second

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const randomInt = (low, high) => low + Math.floor(Math.random() * (high - low + 1));
const pick = (list) => list[Math.floor(Math.random() * list.length)];
const rupees = (paise) => paise / 100; // 1234 -> 12.34, written as such in JSON
const pad2 = (n) => String(n).padStart(2, '0');
const now = () => performance.timeOrigin + performance.now(); // ms, the same clock in every thread

// ---------------------------------------------------------------- the server

// Kills the process after `ms` from a thread of its own, so that the moment
// falls anywhere in the clients' work, not between two turns of their event
// loop. With `freezeMs`, the process is stopped (SIGSTOP) that long before
// the kill, so that requests pile up in it and the kill finds some on their
// way. Resolves with the moments of the freeze and of the kill (the same
// without a freeze).
const KILLER = `
const { workerData, parentPort } = require('node:worker_threads');
const pause = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
const clock = () => performance.timeOrigin + performance.now();
pause(workerData.ms);
const frozenAt = clock();
if (workerData.freezeMs > 0) {
  process.kill(workerData.pid, 'SIGSTOP');
  pause(workerData.freezeMs);
}
const killedAt = clock();
process.kill(workerData.pid, 'SIGKILL');
parentPort.postMessage({ frozenAt, killedAt });`;

function killAfter(pid, ms, freezeMs = 0) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(KILLER, { eval: true, workerData: { pid, ms, freezeMs } });
    worker.once('message', resolve);
    worker.once('error', reject);
  });
}

// One request on a lane's own keep-alive connection. The outcome says what
// the client can know: `answered` (with status and body), `unsent` (the
// connection was refused, so the server never saw the request) or `lost`
// (sent, and the connection died before an answer: it may have happened).
// A proxy's own error page (502, 503 or 504 without the server's JSON
// envelope) is no answer of the server's either: the request may have
// reached an instance that died with it.
function send(drill, agent, urlPath, body, token) {
  const text = JSON.stringify(body);
  return new Promise((resolve) => {
    const request = http.request(
      {
        host: '127.0.0.1',
        port: drill.port,
        path: urlPath,
        method: 'POST',
        agent,
        timeout: 15000,
        headers: {
          'Content-Type': 'application/json',
          'Content-Length': Buffer.byteLength(text),
          Authorization: `Bearer ${token}`,
        },
      },
      (response) => {
        let data = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          data += chunk;
        });
        response.on('end', () => {
          let parsed;
          try {
            parsed = JSON.parse(data);
          } catch {
            parsed = { unparsable: data };
          }
          if ([502, 503, 504].includes(response.statusCode) && typeof parsed.success !== 'boolean')
            resolve({ outcome: 'lost', error: `proxy answered ${response.statusCode}` });
          else resolve({ outcome: 'answered', status: response.statusCode, body: parsed });
        });
        response.on('error', (error) => resolve({ outcome: 'lost', error: error.code || error.message }));
        response.on('close', () => {
          if (!response.complete) resolve({ outcome: 'lost', error: 'answer cut off' });
        });
      },
    );
    request.on('timeout', () => request.destroy(new Error('no answer in time')));
    request.on('error', (error) =>
      resolve({ outcome: error.code === 'ECONNREFUSED' ? 'unsent' : 'lost', error: error.code || error.message }),
    );
    request.end(text);
  });
}

async function setupCall(drill, urlPath, body, token) {
  const reply = await send(drill, undefined, urlPath, body, token);
  if (reply.outcome !== 'answered' || reply.status !== 200 || !reply.body.success)
    throw new Error(`${urlPath}: ${JSON.stringify(reply)}`);
  return reply.body.data;
}

// A bets map as "number:paise" pairs in a fixed order, from the client's
// paise or from the stored JSON in rupees.
function betsKey(bets, inRupees) {
  return Object.keys(bets)
    .sort()
    .map((n) => `${n}:${inRupees ? Math.round(bets[n] * 100) : bets[n]}`)
    .join(',');
}

function groupBy(list, keyOf) {
  const groups = new Map();
  for (const item of list) {
    const key = keyOf(item);
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(item);
  }
  return groups;
}

function multiset(list) {
  const counts = new Map();
  for (const item of list) counts.set(item, (counts.get(item) || 0) + 1);
  return counts;
}

function multisetDifference(a, b) {
  const difference = [];
  for (const [item, count] of a)
    if ((b.get(item) || 0) !== count) difference.push(`${item} ${count} vs ${b.get(item) || 0}`);
  for (const [item, count] of b) if (!a.has(item)) difference.push(`${item} 0 vs ${count}`);
  return difference;
}

// ------------------------------------------------------------------ the audit

// Checks the database against itself: every balance is the sum of its
// ledger entries and follows from the business rows, every ticket has its
// debit, commission, draws and win, every transfer and conversion both its
// entries. Holds for any consistent state of the store (a copy taken during
// play too). Reports each problem through `fail`; returns the indexes that
// the audit against the clients goes on with.
function checkBooks(db, drill, fail) {
  const { counters } = drill;
  if (db.quick_check !== 'ok') fail(`quick_check: ${db.quick_check}`);

  const counterRows = new Map(db.counters.map((c) => [c.id, c]));
  const mobileRows = new Map(db.mobile_users.map((m) => [m.id, m]));
  const ticketsById = new Map(db.tickets.map((t) => [t.id, t]));
  const drawsByTicket = groupBy(db.ticket_draws, ([ticket]) => ticket);
  const declared = new Set(db.declared);
  const ledgerBy = groupBy(db.ledger, ([account, id]) => `${account}|${id}`);
  const sumOf = (rows) => rows.reduce((sum, row) => sum + row[2], 0);

  // The server's own promise: every balance column is the sum of its ledger
  // entries, and only the kinds of entry this drill can cause are there.
  const allowedKinds = {
    counter: ['opening', 'bet', 'win', 'transfer', 'converted'],
    commission: ['earned', 'converted'],
    mobile_user: ['transfer'],
  };
  for (const entry of db.ledger)
    if (!(allowedKinds[entry[0]] || []).includes(entry[3])) fail(`unexpected ledger entry ${JSON.stringify(entry)}`);
  for (const c of db.counters) {
    if (c.balance !== sumOf(ledgerBy.get(`counter|${c.id}`) || []))
      fail(`counter ${c.username}: balance ${c.balance} is not the sum of its ledger entries`);
    if (c.commission !== sumOf(ledgerBy.get(`commission|${c.id}`) || []))
      fail(`counter ${c.username}: commission ${c.commission} is not the sum of its ledger entries`);
  }
  for (const m of db.mobile_users)
    if (m.balance !== sumOf(ledgerBy.get(`mobile_user|${m.id}`) || []))
      fail(`mobile user ${m.username}: balance ${m.balance} is not the sum of its ledger entries`);

  // Tickets and their debits, commissions, draws and wins, one to one.
  const byTicketRef = (kind) =>
    groupBy(
      db.ledger.filter((e) => e[3] === kind),
      (e) => {
        const match = /^Ticket (\d+)$/.exec(e[4]);
        return match ? Number(match[1]) : `unreadable remark ${e[4]}`;
      },
    );
  const debits = byTicketRef('bet'),
    earned = byTicketRef('earned'),
    wins = byTicketRef('win');
  for (const [kind, groups] of [
    ['debit', debits],
    ['commission', earned],
    ['win', wins],
  ])
    for (const ticketId of groups.keys())
      if (!ticketsById.has(ticketId)) fail(`a ${kind} for ticket ${ticketId}, which does not exist`);
  for (const ticketId of drawsByTicket.keys())
    if (!ticketsById.has(ticketId)) fail(`draws of ticket ${ticketId}, which does not exist`);
  for (const t of db.tickets) {
    if (t.mobile_user_id !== null) fail(`ticket ${t.id} belongs to a mobile user`);
    const debit = debits.get(t.id) || [];
    if (debit.length !== 1 || debit[0][0] !== 'counter' || debit[0][1] !== t.counter_id || debit[0][2] !== -t.amount)
      fail(`ticket ${t.id} (${t.amount}) has debits ${JSON.stringify(debit)}`);
    const commission = earned.get(t.id) || [];
    const expected = t.commission > 0 ? [['commission', t.counter_id, t.commission]] : [];
    if (JSON.stringify(commission.map((e) => e.slice(0, 3))) !== JSON.stringify(expected))
      fail(`ticket ${t.id} (commission ${t.commission}) has commission entries ${JSON.stringify(commission)}`);
    if (!drawsByTicket.has(t.id)) fail(`ticket ${t.id} has no draws`);
    const win = wins.get(t.id) || [];
    if (t.claimed_date === null) {
      if (t.win_amount !== 0 || win.length)
        fail(`unclaimed ticket ${t.id} has win ${t.win_amount} and ${win.length} win entries`);
    } else {
      const expectedWin = t.win_amount > 0 ? [['counter', t.counter_id, t.win_amount]] : [];
      if (JSON.stringify(win.map((e) => e.slice(0, 3))) !== JSON.stringify(expectedWin))
        fail(`ticket ${t.id} claimed with ${t.win_amount} has win entries ${JSON.stringify(win)}`);
    }
    if (t.claimed_date !== null && (drawsByTicket.get(t.id) || []).some(([, game]) => !declared.has(game)))
      fail(`ticket ${t.id} was settled before every one of its draws had a result`);
  }

  // Transfers and their ledger entries (both sides), and conversions as
  // pairs of entries.
  const mobileByName = new Map(db.mobile_users.map((m) => [m.username, m]));
  const expectedTransferEntries = [];
  for (const row of db.transfers) {
    if (row.status !== 'success') fail(`transfer ${row.remarks} has status ${row.status}`);
    const counter = counterRows.get(row.counter_id);
    const out = row.sender === counter.username;
    const other = out ? row.receiver : row.sender;
    expectedTransferEntries.push(
      `counter|${row.counter_id}|${out ? -row.amount : row.amount}|${out ? 'To' : 'From'} ${other}`,
    );
    if (row.party === 'mobile_user') {
      const user = mobileByName.get(other);
      if (!user || user.counter_id !== row.counter_id) fail(`transfer ${row.remarks} with a stranger ${other}`);
      else
        expectedTransferEntries.push(
          `mobile_user|${user.id}|${out ? row.amount : -row.amount}|${out ? 'From' : 'To'} ${counter.username}`,
        );
    } else if (other !== row.party) {
      fail(`transfer ${row.remarks} names ${other} for party ${row.party}`);
    }
  }
  const transferEntries = db.ledger.filter((e) => e[3] === 'transfer').map((e) => `${e[0]}|${e[1]}|${e[2]}|${e[4]}`);
  for (const difference of multisetDifference(multiset(expectedTransferEntries), multiset(transferEntries)))
    fail(`transfer rows and their ledger entries differ: ${difference}`);
  const conversionsIn = db.ledger
    .filter((e) => e[3] === 'converted' && e[0] === 'counter')
    .map((e) => `${e[1]}|${e[2]}`);
  const conversionsOut = db.ledger
    .filter((e) => e[3] === 'converted' && e[0] === 'commission')
    .map((e) => `${e[1]}|${-e[2]}`);
  for (const difference of multisetDifference(multiset(conversionsIn), multiset(conversionsOut)))
    fail(`conversions without their other half: ${difference}`);

  // Each balance from the business rows: opening - stakes + wins
  // +- transfers + conversions; the commission: earned - converted.
  const ticketsBy = groupBy(db.tickets, (t) => t.counter_id);
  const transfersBy = groupBy(db.transfers, (t) => t.counter_id);
  for (const counter of counters) {
    const row = counterRows.get(counter.id);
    const openings = (ledgerBy.get(`counter|${counter.id}`) || []).filter((e) => e[3] === 'opening');
    if (openings.length !== 1 || openings[0][2] !== OPENING)
      fail(`${counter.username}: openings ${JSON.stringify(openings)}`);
    const tickets = ticketsBy.get(counter.id) || [];
    const stakes = tickets.reduce((s, t) => s + t.amount, 0);
    const wonBack = tickets.reduce((s, t) => s + t.win_amount, 0);
    const earnedTotal = tickets.reduce((s, t) => s + t.commission, 0);
    let transfersNet = 0;
    for (const t of transfersBy.get(counter.id) || [])
      transfersNet += t.sender === counter.username ? -t.amount : t.amount;
    const converted = (ledgerBy.get(`counter|${counter.id}`) || [])
      .filter((e) => e[3] === 'converted')
      .reduce((s, e) => s + e[2], 0);
    const fromRows = OPENING - stakes + wonBack + transfersNet + converted;
    if (row.balance !== fromRows)
      fail(
        `${counter.username}: balance ${row.balance}, but opening ${OPENING} - stakes ${stakes} + wins ${wonBack} ` +
          `+ transfers ${transfersNet} + conversions ${converted} = ${fromRows}`,
      );
    if (row.commission !== earnedTotal - converted)
      fail(`${counter.username}: commission ${row.commission}, but earned ${earnedTotal} - converted ${converted}`);
    const mobile = mobileRows.get(counter.mobile.id);
    let mobileNet = 0;
    for (const t of transfersBy.get(counter.id) || [])
      if (t.party === 'mobile_user') mobileNet += t.sender === counter.username ? t.amount : -t.amount;
    if (mobile.balance !== mobileNet)
      fail(`${counter.mobile.username}: balance ${mobile.balance}, transfers say ${mobileNet}`);
  }
  return { counterRows, mobileRows, ticketsById, drawsByTicket, conversionsIn };
}

// The books alone (checkBooks): the problems found.
function auditBooks(db, drill) {
  const problems = [];
  checkBooks(db, drill, (message) => problems.push(message));
  return problems;
}

// Checks the database against itself and against what the clients were
// answered. An operation without an answer so far is undecided once one of
// its attempts may have reached the server (not refused at connect); one
// that never reached it must have left nothing. Returns the problems found
// and figures.
function audit(db, drill, apiBalances) {
  const problems = [];
  const fail = (message) => problems.push(message);
  const { counters } = drill;
  const undecided = (op) => op.state === 'pending' && op.attempts.some((a) => a.outcome !== 'unsent');
  const { counterRows, mobileRows, ticketsById, drawsByTicket, conversionsIn } = checkBooks(db, drill, fail);

  // Against the clients. Placements: a ticket for every answered one, none
  // for a refused or unsent one, at most one for one the kill swallowed, and
  // no ticket nobody asked for.
  const ticketsByKey = groupBy(
    db.tickets,
    (t) => `${t.counter_id}|${betsKey(typeof t.place === 'string' ? JSON.parse(t.place) : t.place, true)}`,
  );
  const placements = drill.ops.filter((op) => op.type === 'place');
  const traced = new Set();
  const happened = new Set(); // ops whose effect is in the database
  const figures = { lostHappened: 0, lostNotHappened: 0 };
  const settledUnanswered = new Set(); // tickets settled by a claim whose answer was lost
  for (const op of placements) {
    const found = ticketsByKey.get(`${op.counter.id}|${op.key}`) || [];
    for (const t of found) traced.add(t.id);
    const sameTicket = (t) =>
      t.amount === op.amount &&
      (drawsByTicket.get(t.id) || [])
        .map(([, game]) => game)
        .sort()
        .join() === [...op.games].sort().join();
    if (op.state === 'done') {
      if (found.length !== 1 || found[0].id !== op.ticketId || !sameTicket(found[0]))
        fail(`placement ${op.name} answered with ticket ${op.ticketId} is in the database as ${JSON.stringify(found)}`);
    } else if (undecided(op)) {
      if (found.length > 1 || (found.length === 1 && !sameTicket(found[0])))
        fail(`placement ${op.name} (no answer) is in the database as ${JSON.stringify(found)}`);
    } else if (found.length) {
      fail(`placement ${op.name} ${op.state} is in the database as ${JSON.stringify(found)}`);
    }
    if (found.length === 1) happened.add(op);
    if (undecided(op)) figures[found.length ? 'lostHappened' : 'lostNotHappened'] += 1;
  }
  for (const t of db.tickets) if (!traced.has(t.id)) fail(`ticket ${t.id} was never asked for`);

  // Claims: at most one answer "settled" per ticket, with the amount the
  // database holds; "already paid" only for a settled ticket, with what it
  // paid; a ticket settled only through a claim that was sent.
  const claimsByTicket = groupBy(
    drill.ops.filter((op) => op.type === 'claim'),
    (op) => op.ticketId,
  );
  for (const [ticketId, claims] of claimsByTicket) {
    const t = ticketsById.get(ticketId);
    const settled = claims.filter((op) => op.state === 'done');
    if (settled.length > 1)
      fail(`ticket ${ticketId} was answered as settled ${settled.length} times (${settled.map((op) => op.win)})`);
    if (!t) {
      fail(`claimed ticket ${ticketId} is missing`);
      continue;
    }
    if (settled.length && (t.claimed_date === null || t.win_amount !== settled[0].win))
      fail(`ticket ${ticketId} answered as settled with ${settled[0].win} is ${t.claimed_date} with ${t.win_amount}`);
    for (const op of claims.filter((c) => c.state === 'already'))
      if (t.claimed_date === null || op.paid !== t.win_amount)
        fail(`ticket ${ticketId} answered as already paid ${op.paid} is ${t.claimed_date} with ${t.win_amount}`);
    // A ticket's claims go one after the other (it is back for claiming
    // only once answered), so the one that settled it follows every answer
    // that it waits for results.
    const lastWaiting = claims.map((op) => op.state).lastIndexOf('undeclared');
    if (t.claimed_date !== null && !claims.slice(lastWaiting + 1).some((op) => op.state === 'done' || undecided(op)))
      fail(`ticket ${ticketId} is settled, but no claim that was sent after its last "not declared" can have done it`);
    // Of a ticket's unanswered claims, one settled it when no answer says so.
    const unanswered = claims.filter(undecided).length;
    const byUnanswered = t.claimed_date !== null && !settled.length ? 1 : 0;
    if (byUnanswered) settledUnanswered.add(ticketId);
    figures.lostHappened += byUnanswered;
    figures.lostNotHappened += unanswered - byUnanswered;
  }
  for (const t of db.tickets)
    if (t.claimed_date !== null && !claimsByTicket.has(t.id)) fail(`ticket ${t.id} is settled but was never claimed`);

  // Transfers (top-ups included) by their remarks, conversions by amount.
  const transfersByRemarks = groupBy(db.transfers, (t) => t.remarks);
  const moves = drill.ops.filter((op) => op.type === 'transfer' || op.type === 'top-up');
  const askedRemarks = new Set(moves.map((op) => op.remarks));
  for (const op of moves) {
    const found = transfersByRemarks.get(op.remarks) || [];
    const matches =
      found.length === 1 &&
      found[0].amount === op.amount &&
      found[0].counter_id === op.counter.id &&
      found[0].sender === op.sender &&
      found[0].receiver === op.receiver;
    if (
      op.state === 'done'
        ? !matches
        : undecided(op)
          ? found.length > 1 || (found.length === 1 && !matches)
          : found.length
    )
      fail(`${op.type} ${op.name} ${op.state} is in the database as ${JSON.stringify(found)}`);
    if (found.length === 1) happened.add(op);
    if (undecided(op)) figures[found.length ? 'lostHappened' : 'lostNotHappened'] += 1;
  }
  for (const row of db.transfers)
    if (!askedRemarks.has(row.remarks)) fail(`transfer ${JSON.stringify(row)} was never asked for`);
  const conversionsBy = multiset(conversionsIn);
  const conversionOps = drill.ops.filter((op) => op.type === 'convert');
  const askedConversions = new Set(conversionOps.map((op) => `${op.counter.id}|${op.amount}`));
  for (const op of conversionOps) {
    const count = conversionsBy.get(`${op.counter.id}|${op.amount}`) || 0;
    if (op.state === 'done' ? count !== 1 : undecided(op) ? count > 1 : count)
      fail(`conversion ${op.name} ${op.state} is in the database ${count} times`);
    if (count === 1) happened.add(op);
    if (undecided(op)) figures[count ? 'lostHappened' : 'lostNotHappened'] += 1;
  }
  for (const entry of conversionsIn) if (!askedConversions.has(entry)) fail(`conversion ${entry} was never asked for`);

  // Each balance as the clients saw it: the opening, plus the effects of the
  // answered operations and of the unanswered ones found above.
  for (const counter of counters) {
    let balance = OPENING,
      mobile = 0;
    for (const op of drill.ops) {
      if (op.counter !== counter) continue;
      if (op.type === 'claim') {
        if (op.state === 'done') balance += op.win;
        continue;
      }
      if (!(op.state === 'done' || (undecided(op) && happened.has(op)))) continue;
      if (op.type === 'place') balance -= op.amount;
      if (op.type === 'convert') balance += op.amount;
      if (op.type === 'transfer' || op.type === 'top-up')
        balance += op.sender === counter.username ? -op.amount : op.amount;
      if (op.type === 'transfer' && op.sender === counter.mobile.username) mobile -= op.amount;
      if (op.type === 'transfer' && op.receiver === counter.mobile.username) mobile += op.amount;
    }
    // Settled by a claim whose answer was lost: the amount only the database knows.
    for (const ticketId of settledUnanswered)
      if (claimsByTicket.get(ticketId)[0].counter === counter) balance += ticketsById.get(ticketId).win_amount;
    const row = counterRows.get(counter.id);
    if (row.balance !== balance)
      fail(`${counter.username}: the clients' answers make ${balance}, the database has ${row.balance}`);
    if (mobileRows.get(counter.mobile.id).balance !== mobile)
      fail(
        `${counter.mobile.username}: the clients' answers make ${mobile}, the database has ${mobileRows.get(counter.mobile.id).balance}`,
      );
    if (apiBalances && apiBalances.get(counter.id) !== row.balance)
      fail(`${counter.username}: get_balance answered ${apiBalances.get(counter.id)}, the database has ${row.balance}`);
  }

  figures.tickets = db.tickets.length;
  figures.claimed = db.tickets.filter((t) => t.claimed_date !== null).length;
  figures.transfers = db.transfers.length;
  figures.ledger = db.ledger.length;
  const wentThrough = (op) => happened.has(op) || (op.type === 'claim' && settledUnanswered.has(op.ticketId));
  return { problems, figures, wentThrough };
}

// --------------------------------------------------------------- the counters

// An operation stays 'pending' until it is answered; each time it is sent
// is an attempt: { sentAt, endedAt, outcome } as `send` says.
function newOp(drill, lane, type, fields) {
  const op = { type, counter: lane.counter, lane: lane.name, state: 'pending', attempts: [], ...fields };
  drill.ops.push(op);
  return op;
}

async function attempt(drill, op, agent, urlPath, body, token) {
  const record = { sentAt: now() };
  op.attempts.push(record);
  const reply = await send(drill, agent, urlPath, body, token);
  Object.assign(record, { endedAt: now(), outcome: reply.outcome, error: reply.error });
  return reply;
}

// A terminal's operation: sent with its request key, and again with the
// same key, shortly, for as long as no answer comes.
async function deliver(drill, lane, op, urlPath, body) {
  op.requestKey = crypto.randomUUID();
  const keyed = { ...body, request_key: op.requestKey };
  for (;;) {
    const reply = await attempt(drill, op, lane.agent, urlPath, keyed, lane.counter.token);
    if (reply.outcome === 'answered' || drill.abandoned) return reply;
    await sleep(25);
  }
}

// Classifies an answer; anything the drill does not expect is kept to fail
// the test with. Without an answer the operation stays pending.
function settle(drill, op, reply, read) {
  if (reply.outcome !== 'answered') return;
  op.status = reply.status;
  const state = read(reply);
  if (state) op.state = state;
  else {
    op.state = 'unexpected';
    drill.unexpected.push(`${op.type} ${op.name}: ${reply.status} ${JSON.stringify(reply.body)}`);
  }
}

async function place(drill, lane) {
  const { counter } = lane;
  const seq = counter.sequence++;
  // The jodi and its stake make this bets map the counter's only one like it.
  const bets = { [pad2(seq % 100)]: 100 + 10 * Math.floor(seq / 100) };
  for (let i = randomInt(1, 2); i > 0; i--) {
    const digit = String(randomInt(0, 9));
    bets[digit] = (bets[digit] || 0) + 100 * randomInt(1, 10);
  }
  if (Math.random() < 0.5) bets[pick(PANES)] = 100 * randomInt(1, 5);
  // One or two of the draws still open a while, as far as this terminal knows.
  const open = drill.draws.filter((draw) => !drill.declared.has(draw) && drill.drawEnds.get(draw) > Date.now() + 500);
  const games = open.sort(() => Math.random() - 0.5).slice(0, randomInt(1, 2));
  if (games.length === 0 || Math.random() < 0.2) games.push(drill.openDraw);
  const amount = Object.values(bets).reduce((a, b) => a + b, 0) * games.length;
  const op = newOp(drill, lane, 'place', {
    name: `${counter.username}#${seq}`,
    key: betsKey(bets, false),
    games,
    amount,
  });
  const place = Object.fromEntries(Object.entries(bets).map(([n, paise]) => [n, rupees(paise)]));
  const reply = await deliver(drill, lane, op, '/api/counters/bidPlaced/', {
    username: counter.username,
    market_id: String(drill.market),
    game_ids: games,
    amount: rupees(amount),
    place,
  });
  settle(drill, op, reply, ({ status, body }) => {
    if (status !== 200) return null;
    if (body.success && body.data.status === 'success' && Number.isInteger(body.data.ticket_id)) {
      op.ticketId = body.data.ticket_id;
      counter.toClaim.push({ ticketId: op.ticketId, games });
      return 'done';
    }
    // A draw may end while the placement is on its way (or waits for the
    // server to come back).
    return !body.success && /balance|Betting is closed/i.test(body.data.msg) ? 'refused' : null;
  });
  return op;
}

async function claim(drill, lane) {
  const { counter } = lane;
  // Mostly a ticket whose draws are all declared, now and then one that waits.
  const ready = counter.toClaim.filter((t) => t.games.every((game) => drill.declared.has(game)));
  const ticket = ready.length && Math.random() < 0.9 ? pick(ready) : pick(counter.toClaim);
  counter.toClaim.splice(counter.toClaim.indexOf(ticket), 1);
  const op = newOp(drill, lane, 'claim', { name: String(ticket.ticketId), ticketId: ticket.ticketId, ticket });
  // Draws known to be declared are; the others may be by now.
  const mayWait = ticket.games.some((game) => !drill.declared.has(game));
  const reply = await deliver(drill, lane, op, '/api/counters/claimBet', {
    user_id: String(counter.id),
    ticket_id: String(ticket.ticketId),
  });
  settle(drill, op, reply, ({ status, body }) => {
    if (status !== 200) return null;
    if (body.success) {
      op.win = Math.round(body.data.win_amount * 100);
      return 'done';
    }
    if (body.data.win_amount !== 0) return null;
    if (/^This ticket was already (paid|settled)/.test(body.data.msg) && typeof body.data.paid_amount === 'number') {
      op.paid = Math.round(body.data.paid_amount * 100);
      return 'already';
    }
    if (/not declared/.test(body.data.msg) && mayWait) return 'undeclared';
    return null;
  });
  // Now and then a settled ticket is scanned a second time (a new request);
  // one whose draws will all be declared is scanned again later.
  if (op.state === 'done' && Math.random() < 0.25) counter.toClaim.push(ticket);
  if (op.state === 'undeclared' && !ticket.games.includes(drill.openDraw)) counter.toClaim.push(ticket);
  return op;
}

async function transfer(drill, lane) {
  const { counter } = lane;
  const seq = counter.sequence++;
  const remarks = `drill ${counter.username} #${seq}`;
  const amount = 100 * randomInt(1, 25);
  const kind = pick(['admin', 'distributor', 'to mobile', 'to mobile', 'from mobile', 'from mobile']);
  const mobile = counter.mobile.username;
  let reply,
    sender = counter.username,
    receiver;
  const op = newOp(drill, lane, 'transfer', { name: remarks, remarks, amount });
  if (kind === 'from mobile') {
    [sender, receiver] = [mobile, counter.username];
    Object.assign(op, { sender, receiver });
    reply = await deliver(drill, lane, op, '/api/counters/manageAction', {
      counter_id: String(counter.id),
      actionType: 'adjust_point',
      mobile_user_id: String(counter.mobile.id),
      type: 'debit',
      amount: rupees(amount),
      remark: remarks,
    });
  } else {
    receiver = kind === 'to mobile' ? mobile : kind;
    Object.assign(op, { sender, receiver });
    reply = await deliver(drill, lane, op, '/api/counters/sendTransferPoint', {
      user_id: String(counter.id),
      username: counter.username,
      transferTo: receiver,
      amount: rupees(amount),
      remarks,
    });
  }
  settle(drill, op, reply, ({ status, body }) => {
    if (status === 200 && body.success) return 'done';
    return status === 422 && /balance/i.test(body.message) ? 'refused' : null;
  });
  return op;
}

async function convert(drill, lane) {
  const { counter } = lane;
  const seq = counter.sequence++;
  const amount = seq + 1; // paise: no two conversions of a counter alike
  const op = newOp(drill, lane, 'convert', { name: `${counter.username}#${seq}`, amount });
  const reply = await deliver(drill, lane, op, '/api/counters/convert_commssion_to_play_point', {
    user_id: String(counter.id),
    amount: rupees(amount),
  });
  settle(drill, op, reply, ({ status, body }) => {
    if (status === 200 && body.success) return 'done';
    return status === 422 && /commission/i.test(body.message) ? 'refused' : null;
  });
  return op;
}

// One terminal: one operation at a time, the next as soon as the last is
// answered, so that a kill always finds requests on their way.
async function runLane(drill, lane) {
  while (!drill.stopping) {
    const roll = Math.random();
    if (lane.counter.toClaim.length > 0 && roll < 0.3) await claim(drill, lane);
    else if (roll < 0.75) await place(drill, lane);
    else if (roll < 0.9) await transfer(drill, lane);
    else await convert(drill, lane);
    await new Promise(setImmediate);
  }
}

// The operator tops the counters' balances up now and then.
async function runOperator(drill) {
  const lane = { name: 'operator', agent: new http.Agent({ keepAlive: true, maxSockets: 1 }) };
  let seq = 0;
  while (!drill.stopping) {
    lane.counter = pick(drill.counters);
    const remarks = `drill top-up #${seq++}`;
    const amount = 100 * randomInt(50, 500);
    const op = newOp(drill, lane, 'top-up', {
      name: remarks,
      remarks,
      amount,
      sender: 'admin',
      receiver: lane.counter.username,
    });
    const reply = await attempt(
      drill,
      op,
      lane.agent,
      '/admin/balance',
      { username: lane.counter.username, type: 'credit', amount: rupees(amount), remarks },
      drill.adminToken,
    );
    settle(drill, op, reply, ({ status, body }) => (status === 200 && body.success ? 'done' : null));
    await sleep(op.state === 'pending' ? 25 : randomInt(100, 250));
  }
  lane.agent.destroy();
}

// The operator declares the market's draws in turn once each has ended, a
// whole result at a time. Without an answer it declares again until one
// comes: "already declared" (409) then says the lost one was carried out.
async function runResults(drill) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  for (const draw of drill.draws) {
    await sleep(Math.max(randomInt(150, 400), drill.drawEnds.get(draw) - Date.now()));
    if (drill.stopping) break;
    const body = { game_id: draw, triple: pick(PANES), triple2: pick(PANES) };
    for (;;) {
      const reply = await send(drill, agent, '/admin/results', body, drill.adminToken);
      if (reply.outcome === 'answered' && (reply.status === 200 || reply.status === 409)) break;
      // The server's second may not have turned yet.
      if (reply.outcome === 'answered' && reply.status === 422 && /has ended/.test(reply.body.message)) {
        await sleep(100);
        continue;
      }
      if (reply.outcome === 'answered' || drill.abandoned) {
        drill.unexpected.push(`result of draw ${draw}: ${reply.status} ${JSON.stringify(reply.body)}`);
        break;
      }
      await sleep(25);
    }
    drill.declared.add(draw);
  }
  agent.destroy();
}

function tally(ops, by) {
  const counts = {};
  for (const op of ops) counts[by(op)] = (counts[by(op)] || 0) + 1;
  return (
    Object.entries(counts)
      .sort()
      .map(([k, v]) => `${k} ${v}`)
      .join(', ') || 'none'
  );
}

// The drill's world through the admin interface and the counters' API: one
// market whose draws end and are declared in turn during play (their claims
// settle then) and one more draw that stays open (claims wait); COUNTERS
// counters with OPENING points, logged in, each with a mobile user.
async function prepareWorld(drill) {
  const admin = (urlPath, body) => setupCall(drill, urlPath, body, drill.adminToken);
  drill.market = (await admin('/admin/markets', { name: 'Drill Market', bet_lock_time: 0 })).market_id;
  const draw = (end) =>
    admin('/admin/games', { market_id: drill.market, start_offset_seconds: -600, end_offset_seconds: end });
  drill.openDraw = (await draw(3600)).game_id;
  for (let i = 1; i <= COUNTERS; i++) {
    const username = `drill${i}`;
    const id = (
      await admin('/admin/counters', {
        username,
        name: `Drill Counter ${i}`,
        password: PASSWORD,
        balance: rupees(OPENING),
      })
    ).id;
    const { token } = await setupCall(drill, '/api/counters/login', { username, password: PASSWORD });
    const counter = { id, username, token, sequence: 0, toClaim: [] };
    await setupCall(
      drill,
      '/api/counters/addUser',
      { username: `${username}_m`, name: `Drill Player ${i}`, password: PASSWORD, initialBalance: 0 },
      token,
    );
    const users = await setupCall(drill, '/api/counters/getMobileUsers', { page: 1, length: 10 }, token);
    counter.mobile = { id: users.mobile_users[0].id, username: users.mobile_users[0].username };
    drill.counters.push(counter);
  }
  // Made last, play starts as they begin to end: the server's clock is the drill's.
  drill.draws = [];
  for (let i = 0; i < DRAWS; i++) {
    const { game_id: game, round_end: roundEnd } = await draw(2 + Math.floor(i / DRAWS_ENDING_EACH_SECOND));
    const [hours, minutes, seconds] = roundEnd.split(':').map(Number);
    const today = new Date();
    drill.draws.push(game);
    drill.drawEnds.set(
      game,
      new Date(today.getFullYear(), today.getMonth(), today.getDate(), hours, minutes, seconds).getTime(),
    );
  }
}

// A new drill's state; `port` is where its requests go.
function newDrill(port) {
  return {
    port,
    ops: [],
    unexpected: [],
    counters: [],
    stopping: false,
    abandoned: false,
    adminToken: crypto.randomBytes(24).toString('hex'),
    declared: new Set(),
    drawEnds: new Map(), // game id -> when the draw ends, ms since the epoch
  };
}

// Every counter's balance as get_balance answers it, in paise.
async function balancesByApi(drill) {
  const balances = new Map();
  for (const counter of drill.counters) {
    const { balance } = await setupCall(
      drill,
      '/api/counters/get_balance',
      { user_id: String(counter.id) },
      counter.token,
    );
    balances.set(counter.id, Math.round(balance * 100));
  }
  return balances;
}

// Sets every counter's terminals (LANES_PER_COUNTER each, into `lanes`, whose
// agents the caller destroys) playing, with the operator and the results;
// resolves with what they all run.
function startPlay(drill, lanes) {
  for (const counter of drill.counters)
    for (let i = 0; i < LANES_PER_COUNTER; i++)
      lanes.push({
        name: `${counter.username}/${i}`,
        counter,
        agent: new http.Agent({ keepAlive: true, maxSockets: 1 }),
      });
  return [...lanes.map((lane) => runLane(drill, lane)), runOperator(drill), runResults(drill)];
}

module.exports = {
  COUNTERS,
  LANES_PER_COUNTER,
  sleep,
  randomInt,
  killAfter,
  setupCall,
  audit,
  auditBooks,
  prepareWorld,
  newDrill,
  balancesByApi,
  runLane,
  runOperator,
  runResults,
  startPlay,
  tally,
};
