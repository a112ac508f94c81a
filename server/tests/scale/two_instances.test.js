'use strict';
// Two instances of the server on one PostgreSQL database, behind HAProxy
// with the operators' configuration (server/deploy/haproxy.cfg): what one
// instance announces reaches the terminals of both, what one sells the
// other settles, and when one is killed under load the terminals are
// served again through the proxy within 6 s and the books still balance
// to the paisa. The cluster is a throwaway one in a temporary folder.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { io } = require('socket.io-client');
// Sets TZ to a zone where it is about noon (draws lie around "now").
require('../../../tests/lib/processes');
const { startServer } = require('../../../tests/lib/server');
const { startPostgres } = require('../../../tests/lib/postgres');
const { startHaproxy } = require('../../../tests/lib/haproxy');
const { next, nextEvent } = require('../socket/live_server');
const {
  COUNTERS,
  LANES_PER_COUNTER,
  sleep,
  randomInt,
  killAfter,
  setupCall,
  audit,
  prepareWorld,
  newDrill,
  balancesByApi,
  runLane,
  runOperator,
  runResults,
  tally,
} = require('../crash/drill');

const BINARY = process.env.VANTORIA_OPERATOR || path.resolve(__dirname, '../../../build/dist/vantoria-operator');
const NAMESPACE = '/tweb_socket';
const BACK_WITHIN_MS = 6000; // a terminal whose instance died is served again by then
const clock = () => performance.timeOrigin + performance.now(); // the drill's clock, in every thread
// As the terminal opens its channel (src/js/screens/live_channel.js).
const TERMINAL_CHANNEL = { transports: ['websocket', 'polling'], reconnectionDelayMax: 5000 };

// A draw made to be declared during a test ends this soon (to the second):
// a result is taken only once its draw has ended.
const DRAW_ENDS_IN_SECONDS = 2;

// Instances A and B on a new database of the cluster, one after the
// other, with the same admin token.
async function startInstances(cluster, name) {
  const database = await cluster.createDatabase(name);
  const adminToken = crypto.randomBytes(24).toString('hex');
  const launch = (port = 0) => startServer({ executable: BINARY, database, adminToken, port });
  const pair = { database, adminToken, launch, a: await launch() };
  pair.b = await launch();
  pair.stop = () =>
    Promise.all(
      [pair.a, pair.b].map(async (server) => {
        await server.stop();
        fs.rmSync(server.folder, { recursive: true, force: true });
      }),
    );
  return pair;
}

// Declares a result at `url` as soon as its draw has ended there.
async function declareOnceEnded(url, body, adminToken) {
  for (;;) {
    const reply = await post(url, '/admin/results', body, adminToken);
    if (reply.status !== 422 || !/has ended/.test(reply.body.message)) return reply;
    await sleep(100);
  }
}

// POST to `url` + `route` as the admin or a counter; resolves with
// { status, text, body } whatever the status.
async function post(url, route, body, token) {
  const reply = await fetch(url + route, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { status: reply.status, text: await reply.clone().text(), body: await reply.json() };
}

function counterSocket(url, options) {
  return io(url + NAMESPACE, { forceNew: true, ...options });
}

async function connected(socket) {
  if (!socket.connected) await next(socket, 'connect', 10000);
  return socket;
}

// Draw times as the terminal shows them: "HH:mm:ss" as "hh:mm A".
function clockTime(timeOfDay) {
  const hour = Number(timeOfDay.slice(0, 2));
  return `${String(hour % 12 || 12).padStart(2, '0')}:${timeOfDay.slice(3, 5)} ${hour < 12 ? 'AM' : 'PM'}`;
}

// The books as the crash drill's audit reads them, in one statement (one
// snapshot) with psql.
const SNAPSHOT_SQL = `SELECT json_build_object(
  'quick_check', 'ok', -- the audit reads SQLite's integrity check here; PostgreSQL has no such one
  'counters', (SELECT coalesce(json_agg(json_build_object('id', id, 'username', username, 'balance', balance,
      'commission', commission)), '[]') FROM counters),
  'mobile_users', (SELECT coalesce(json_agg(json_build_object('id', id, 'counter_id', counter_id,
      'username', username, 'balance', balance)), '[]') FROM mobile_users),
  'tickets', (SELECT coalesce(json_agg(json_build_object('id', id, 'counter_id', counter_id, 'amount', amount,
      'commission', commission, 'place', place, 'win_amount', win_amount, 'claimed_date', claimed_date,
      'mobile_user_id', mobile_user_id)), '[]') FROM tickets),
  'ticket_draws', (SELECT coalesce(json_agg(json_build_array(ticket_id, game_id)), '[]') FROM ticket_draws),
  'declared', (SELECT coalesce(json_agg(game_id), '[]') FROM results WHERE jodi <> '-1'),
  'ledger', (SELECT coalesce(json_agg(json_build_array(account, account_id, delta, kind, remark)), '[]')
      FROM ledger),
  'transfers', (SELECT coalesce(json_agg(json_build_object('counter_id', counter_id, 'party', party,
      'sender', sender, 'receiver', receiver, 'amount', amount, 'remarks', remarks, 'status', status)), '[]')
      FROM transfers))`;

describe('two instances on one PostgreSQL database behind HAProxy', () => {
  let cluster;
  before(async () => {
    // Commit times, to tell which of two transactions committed first.
    cluster = await startPostgres(['track_commit_timestamp=on']);
  });
  after(async () => {
    if (cluster) await cluster.stop();
  });

  test('an announcement made on one instance reaches the terminals of both, directly and through the proxy', async () => {
    const pair = await startInstances(cluster, 'announcements');
    const proxy = await startHaproxy([
      { name: 'a', port: pair.a.port },
      { name: 'b', port: pair.b.port },
    ]);
    const sockets = [];
    try {
      for (const [username, name] of [
        ['alpha', 'Alpha Counter'],
        ['beta', 'Beta Counter'],
      ])
        assert.equal(
          (await post(pair.a.url, '/admin/counters', { username, name, password: 'secret pass' }, pair.adminToken))
            .status,
          200,
        );
      // Polling through the proxy holds only if its requests keep to the
      // instance that opened the session.
      const clients = [
        ['A, WebSocket', pair.a.url, ['websocket']],
        ['B, polling', pair.b.url, ['polling']],
        ['proxy, as the terminal', proxy.url, TERMINAL_CHANNEL.transports],
        ['proxy, as the terminal', proxy.url, TERMINAL_CHANNEL.transports],
        ['proxy, polling', proxy.url, ['polling']],
        ['proxy, polling', proxy.url, ['polling']],
        ['proxy, polling then upgrade', proxy.url, ['polling', 'websocket']],
        ['proxy, polling then upgrade', proxy.url, ['polling', 'websocket']],
      ].map(([label, url, transports], i) => {
        const socket = counterSocket(url, { transports });
        sockets.push(socket);
        return { label, socket, counter: i === 0 ? 'Beta Counter' : 'Alpha Counter' };
      });
      await Promise.all(clients.map(({ socket }) => connected(socket)));
      for (const { label, socket, counter } of clients)
        assert.equal(await socket.timeout(5000).emitWithAck('registerUser', counter), true, label);

      const admin = async (url, route, body) => {
        const reply = await post(url, route, body, pair.adminToken);
        assert.equal(reply.status, 200, `${route}: ${reply.text}`);
        return reply.body.data;
      };
      const market = await admin(pair.a.url, '/admin/markets', { name: 'Shared Market', bet_lock_time: 1 });
      const draw = await admin(pair.a.url, '/admin/games', {
        market_id: market.market_id,
        start_offset_seconds: -120,
        end_offset_seconds: -60,
      });
      const heard = (event) => Promise.all(clients.map(({ socket }) => nextEvent(socket, event, 10000)));

      // Declared on B: the terminals on A, on B and behind the proxy hear it.
      const results = heard('old_result');
      const declared = await admin(pair.b.url, '/admin/results', {
        game_id: draw.game_id,
        triple: '370',
        triple2: '128',
      });
      for (const [i, announcement] of (await results).entries())
        assert.deepEqual(
          announcement,
          {
            result: { triple: '370', single: '0', jodi: '01', triple2: '128' },
            time: clockTime(draw.round_end),
            market_id: market.market_id,
            market_name: 'Shared Market',
            game_id: draw.game_id,
            round_date: declared.round_date,
            round_end: draw.round_end,
          },
          clients[i].label,
        );

      // A message for all posted on A, then one for beta alone posted on B
      // and one for all after it: beta's terminal hears its own first.
      const toAll = heard('brodcast_counter');
      await admin(pair.a.url, '/admin/messages', { message: 'Draws every 15 minutes' });
      for (const message of await toAll) assert.deepEqual(message, { message: 'Draws every 15 minutes' });
      const received = heard('brodcast_counter');
      await admin(pair.b.url, '/admin/messages', { message: 'Only for beta', username: 'beta' });
      await admin(pair.a.url, '/admin/messages', { message: 'For everyone' });
      assert.deepEqual(
        (await received).map((m) => m.message),
        clients.map(({ counter }) => (counter === 'Beta Counter' ? 'Only for beta' : 'For everyone')),
      );
    } finally {
      for (const socket of sockets) socket.disconnect();
      await proxy.stop();
      await pair.stop();
    }
  });

  test('a ticket sold by one instance is settled once, by whichever instance the claims reach', async () => {
    const pair = await startInstances(cluster, 'claims');
    try {
      const { a, b, adminToken } = pair;
      assert.equal(
        (
          await post(
            a.url,
            '/admin/counters',
            { username: 'shop', name: 'Shop', password: 'shop pass', balance: 1000 },
            adminToken,
          )
        ).status,
        200,
      );
      const market = (await post(a.url, '/admin/markets', { name: 'Claims Market', bet_lock_time: 0 }, adminToken)).body
        .data;
      // Logged in on B, the token serves on A as well.
      const login = await post(b.url, '/api/counters/login', { username: 'shop', password: 'shop pass' });
      assert.equal(login.status, 200, login.text);
      const { token, user } = login.body.data;
      const draw = (
        await post(
          a.url,
          '/admin/games',
          { market_id: market.market_id, start_offset_seconds: -600, end_offset_seconds: DRAW_ENDS_IN_SECONDS },
          adminToken,
        )
      ).body.data;
      const sold = await post(
        a.url,
        '/api/counters/bidPlaced/',
        {
          username: 'shop',
          market_id: String(market.market_id),
          game_ids: [draw.game_id],
          amount: 10,
          place: { 5: 10 },
        },
        token,
      );
      assert.equal(sold.body.data.status, 'success', sold.text);
      const ticket = String(sold.body.data.ticket_id);
      const claim = (url, key) =>
        post(url, '/api/counters/claimBet', { user_id: String(user.id), ticket_id: ticket, request_key: key }, token);

      const early = await claim(b.url, crypto.randomUUID());
      assert.equal(early.body.success, false);
      assert.equal(early.body.data.win_amount, 0);
      assert.match(early.body.data.msg, /not declared/);
      // Open single 1 (1+2+8), close single 5 (3+5+7): the digit 5 wins
      // once, 10 x 9.
      assert.equal(
        (await declareOnceEnded(a.url, { game_id: draw.game_id, triple: '128', triple2: '357' }, adminToken)).status,
        200,
      );
      const key = crypto.randomUUID();
      const paid = await claim(b.url, key);
      assert.equal(paid.status, 200, paid.text);
      assert.equal(paid.body.success, true, paid.text);
      assert.equal(paid.body.data.win_amount, 90);
      // The terminal sends it again (its answer was lost) and reaches A: the
      // first answer, byte for byte, and nothing paid twice.
      assert.equal((await claim(a.url, key)).text, paid.text);
      const again = await claim(a.url, crypto.randomUUID());
      assert.equal(again.body.success, false);
      assert.equal(again.body.data.win_amount, 0);
      assert.equal(again.body.data.paid_amount, 90);
      assert.match(again.body.data.msg, /^This ticket was already paid: Rs\. 90 on /);
      for (const url of [a.url, b.url])
        assert.equal(
          (await post(url, '/api/counters/get_balance', { user_id: String(user.id) }, token)).body.data.balance,
          1080,
        );
    } finally {
      await pair.stop();
    }
  });

  test('messages posted on both instances at once reach every terminal of both, each once and in order', async () => {
    const pair = await startInstances(cluster, 'announcements_at_once');
    const sockets = [];
    try {
      const heard = [];
      for (const server of [pair.a, pair.b]) {
        const socket = await connected(counterSocket(server.url, { transports: ['websocket'] }));
        assert.equal(await socket.timeout(3000).emitWithAck('registerUser', 'Any Counter'), true);
        const offsets = [];
        socket.on('brodcast_counter', (message, offset) => offsets.push(Number(offset)));
        sockets.push(socket);
        heard.push(offsets);
      }
      const PER_INSTANCE = 100;
      const posts = [];
      for (let i = 0; i < PER_INSTANCE; i += 1)
        for (const server of [pair.a, pair.b])
          posts.push(post(server.url, '/admin/messages', { message: `message ${i}` }, pair.adminToken));
      for (const reply of await Promise.all(posts)) assert.equal(reply.status, 200, reply.text);
      const everything = 2 * PER_INSTANCE;
      for (let waited = 0; heard.some((offsets) => offsets.length < everything) && waited < 10000; waited += 50)
        await sleep(50);
      for (const offsets of heard) {
        assert.equal(offsets.length, everything, 'every message, none skipped');
        assert.equal(new Set(offsets).size, everything, 'none told twice');
        assert.deepEqual(
          offsets,
          [...offsets].sort((x, y) => x - y),
          'in the order of their offsets',
        );
      }
    } finally {
      for (const socket of sockets) socket.disconnect();
      await pair.stop();
    }
  });

  test('no ticket commits on a draw after another instance declared its result', async () => {
    const pair = await startInstances(cluster, 'declared_while_selling');
    try {
      const { a, b, adminToken } = pair;
      const counter = { username: 'seller', name: 'Seller', password: 'seller pass', balance: 100000 };
      assert.equal((await post(a.url, '/admin/counters', counter, adminToken)).status, 200);
      const { token } = (await post(b.url, '/api/counters/login', counter)).body.data;
      const market = (await post(a.url, '/admin/markets', { name: 'Race Market', bet_lock_time: 0 }, adminToken)).body
        .data.market_id;
      for (let round = 0; round < 5; round += 1) {
        const draw = (
          await post(
            b.url,
            '/admin/games',
            { market_id: market, start_offset_seconds: -60, end_offset_seconds: DRAW_ENDS_IN_SECONDS },
            adminToken,
          )
        ).body.data.game_id;
        // Terminals on B sell until the draw ends or the result declared on
        // A, as the draw ends, closes it.
        const sell = async () => {
          for (;;) {
            const placement = {
              username: 'seller',
              market_id: String(market),
              game_ids: [draw],
              amount: 10,
              place: { 5: 10 },
            };
            const reply = await post(b.url, '/api/counters/bidPlaced/', placement, token);
            if (reply.body.data?.status !== 'success') return;
          }
        };
        const sellers = Array.from({ length: 6 }, sell);
        assert.equal(
          (await declareOnceEnded(a.url, { game_id: draw, triple: '370', triple2: '128' }, adminToken)).status,
          200,
        );
        await Promise.all(sellers);
        const [sold, late] = (
          await cluster.psql(
            pair.database,
            `SELECT count(*), count(*) FILTER (WHERE pg_xact_commit_timestamp(t.xmin) >
               (SELECT pg_xact_commit_timestamp(r.xmin) FROM results r WHERE r.game_id = ${draw}))
             FROM tickets t JOIN ticket_draws d ON d.ticket_id = t.id WHERE d.game_id = ${draw}`,
          )
        )
          .trim()
          .split('|')
          .map(Number);
        assert.ok(sold > 0, 'tickets were sold while the result was declared');
        assert.equal(late, 0, `${late} of ${sold} tickets committed after the result`);
      }
    } finally {
      await pair.stop();
    }
  });

  test('an instance whose database is gone answers its health check with 503 and the proxy takes it out', async () => {
    const pair = await startInstances(cluster, 'doomed');
    const proxy = await startHaproxy([
      { name: 'a', port: pair.a.port },
      { name: 'b', port: pair.b.port },
    ]);
    try {
      for (const server of [pair.a, pair.b, proxy]) {
        const reply = await fetch(`${server.url}/health`);
        assert.deepEqual([reply.status, await reply.text()], [200, 'ok\n'], server.url);
      }
      await cluster.psql(cluster.uri, 'DROP DATABASE doomed WITH (FORCE)');
      for (const server of [pair.a, pair.b]) {
        const reply = await fetch(`${server.url}/health`);
        assert.equal(reply.status, 503, `${server.url}: ${await reply.text()}`);
        assert.equal(server.child.exitCode, null, 'the instance keeps running');
      }
      await proxy.waitForServer('a', 'DOWN');
      await proxy.waitForServer('b', 'DOWN');
      assert.equal((await fetch(`${proxy.url}/health`)).status, 503, 'no instance left behind the proxy');
    } finally {
      await proxy.stop();
      await pair.stop();
    }
  });

  test('killed under load, an instance leaves no terminal unserved beyond 6 s and every paisa accounted for', async (t) => {
    const say = (line) => t.diagnostic(line);
    const pair = await startInstances(cluster, 'drill');
    const proxy = await startHaproxy([
      { name: 'a', port: pair.a.port },
      { name: 'b', port: pair.b.port },
    ]);
    const drill = newDrill(proxy.port);
    drill.adminToken = pair.adminToken;
    const lanes = [];
    let running = [];
    try {
      await prepareWorld(drill);
      // Each terminal: its API requests on a keep-alive connection of its
      // own and its live channel, both through the proxy.
      for (const [c, counter] of drill.counters.entries())
        for (let i = 0; i < LANES_PER_COUNTER; i++) {
          const socket = counterSocket(proxy.url, TERMINAL_CHANNEL);
          socket.emit('registerUser', `Drill Counter ${c + 1}`);
          const lane = {
            name: `${counter.username}/${i}`,
            counter,
            agent: new http.Agent({ keepAlive: true, maxSockets: 1 }),
            socket,
            drops: [],
          };
          socket.on('disconnect', () => lane.drops.push({ at: clock() }));
          socket.on('connect', () => {
            const drop = lane.drops[lane.drops.length - 1];
            if (drop && !drop.back) Object.assign(drop, { back: clock(), recovered: socket.recovered });
          });
          lanes.push(lane);
        }
      await Promise.all(lanes.map((lane) => connected(lane.socket)));
      running = [...lanes.map((lane) => runLane(drill, lane)), runOperator(drill), runResults(drill)];

      // A is killed, started again, then B: each time the terminals of the
      // one killed must be served again through the proxy, on the other,
      // within 6 s. Just before the kill the instance is frozen for a
      // moment, so that requests pile up in it and the kill finds some on
      // their way (unfrozen, this client keeps too few there to be sure of
      // it); the 6 s count from the freeze. Should no kill have caught a
      // request on its way all the same, more follow.
      const caught = () => drill.ops.some((op) => op.attempts.some((a) => a.outcome === 'lost'));
      for (let kill = 1; kill <= 2 || (!caught() && kill <= 6); kill++) {
        const name = kill % 2 ? 'a' : 'b';
        await sleep(randomInt(500, 1000));
        const { frozenAt, killedAt } = await killAfter(pair[name].child.pid, randomInt(0, 300), randomInt(50, 300));
        assert.equal((await pair[name].child.exited).signal, 'SIGKILL', `${name} ended by itself before the kill`);
        const answeredAfter = (lane) =>
          Math.min(
            ...drill.ops
              .filter((op) => op.lane === lane.name)
              .flatMap((op) => op.attempts)
              .filter((a) => a.outcome === 'answered' && a.endedAt > killedAt)
              .map((a) => a.endedAt),
          );
        const dropsSince = (lane) => lane.drops.filter((d) => d.at >= frozenAt);
        const allBack = () =>
          lanes.every(
            (lane) => answeredAfter(lane) < Infinity && lane.socket.connected && dropsSince(lane).every((d) => d.back),
          );
        // A second for the drops to show (the proxy closes the channels of
        // a dead instance at once), then until all are back or time is up.
        await sleep(1000);
        while (!allBack() && clock() - frozenAt <= BACK_WITHIN_MS) await sleep(50);
        for (const lane of lanes) {
          const served = answeredAfter(lane) - frozenAt;
          assert.ok(served <= BACK_WITHIN_MS, `${lane.name}: API served again ${served} ms after the freeze`);
          for (const drop of dropsSince(lane)) {
            assert.ok(drop.back, `${lane.name}: live channel not back ${clock() - frozenAt} ms after the freeze`);
            assert.ok(
              drop.back - frozenAt <= BACK_WITHIN_MS,
              `${lane.name}: live channel back ${drop.back - frozenAt} ms after the freeze`,
            );
            assert.equal(drop.recovered, true, `${lane.name}: the session was not recovered on the other instance`);
          }
          assert.ok(lane.socket.connected, `${lane.name}: live channel connected`);
        }
        const moved = lanes.filter((lane) => dropsSince(lane).length > 0);
        const lost = drill.ops
          .flatMap((op) => op.attempts)
          .filter((a) => a.outcome === 'lost' && a.sentAt <= killedAt && a.endedAt >= frozenAt);
        say(
          `kill ${kill} (${name}, frozen ${Math.round(killedAt - frozenAt)} ms before): ` +
            `${lost.length} requests lost on their way; ${moved.length} live channels moved, back ` +
            `${moved.map((lane) => Math.round(dropsSince(lane)[0].back - frozenAt)).join(', ')} ms after the freeze`,
        );
        fs.rmSync(pair[name].folder, { recursive: true, force: true });
        pair[name] = await pair.launch(pair[name].port);
        await proxy.waitForServer(name, 'UP');
      }
      drill.stopping = true;
      await Promise.all(running);
      assert.ok(caught(), 'no kill caught a request on its way');

      // Every terminal still hears what either instance announces, under
      // the counter it registered once, before any kill.
      const heard = lanes.map((lane) => nextEvent(lane.socket, 'brodcast_counter', 10000));
      await setupCall(drill, '/admin/messages', { message: 'drill over', username: 'drill1' }, drill.adminToken);
      await setupCall(drill, '/admin/messages', { message: 'for all' }, drill.adminToken);
      assert.deepEqual(
        (await Promise.all(heard)).map((m) => m.message),
        lanes.map((lane) => (lane.counter.username === 'drill1' ? 'drill over' : 'for all')),
      );

      const apiBalances = await balancesByApi(drill);
      const books = JSON.parse(await cluster.psql(pair.database, SNAPSHOT_SQL));
      const { problems, figures } = audit(books, drill, apiBalances);
      assert.deepEqual(problems.slice(0, 20), [], 'the books at the end');
      assert.deepEqual(drill.unexpected.slice(0, 20), [], 'answers the drill does not expect');
      const terminalOps = drill.ops.filter((op) => op.requestKey);
      assert.deepEqual(
        terminalOps.filter((op) => op.state === 'pending').map((op) => `${op.type} ${op.name}`),
        [],
        'every operation of the terminals is answered in the end',
      );
      const retried = terminalOps.filter((op) => op.attempts.length > 1);
      say(`${drill.ops.length} operations: ${tally(drill.ops, (op) => `${op.type} ${op.state}`)}`);
      say(`sent again with their keys: ${retried.length} (${tally(retried, (op) => op.type)})`);
      say(
        `books: ${figures.tickets} tickets, ${figures.claimed} settled, ${figures.transfers} transfers, ` +
          `${figures.ledger} ledger entries; ${COUNTERS} counters`,
      );
    } finally {
      drill.stopping = true;
      drill.abandoned = true;
      await Promise.allSettled(running);
      for (const lane of lanes) {
        lane.socket.disconnect();
        lane.agent.destroy();
      }
      await proxy.stop();
      await pair.stop();
    }
  });
});
