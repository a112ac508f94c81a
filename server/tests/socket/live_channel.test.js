// The live channel against the real socket.io-client 4.7.5, on loopback.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const http = require('node:http');
const { io } = require('socket.io-client');
const WebSocket = require('ws');
const { startServer, admin, next, nextEvent, makeFolder, TERMINAL_ORIGIN } = require('./live_server');

const NAMESPACE = '/tweb_socket';
const TRANSPORTS = {
  'WebSocket first': ['websocket', 'polling'],
  'polling only': ['polling'],
  'polling, then upgrade': ['polling', 'websocket'],
};

function counterSocket(server, transports, options = {}) {
  return io(server.url + NAMESPACE, { transports, reconnectionDelayMax: 500, forceNew: true, ...options });
}

async function connected(socket) {
  if (!socket.connected) await next(socket, 'connect');
  return socket;
}

// Draw times as the terminal shows them: "HH:mm:ss" as "hh:mm A".
function clockTime(timeOfDay) {
  const hour = Number(timeOfDay.slice(0, 2));
  return `${String(hour % 12 || 12).padStart(2, '0')}:${timeOfDay.slice(3, 5)} ${hour < 12 ? 'AM' : 'PM'}`;
}

describe('live channel', () => {
  let server;
  const sockets = [];
  const open = (transports, options) => {
    const socket = counterSocket(server, transports, options);
    sockets.push(socket);
    return socket;
  };

  before(async () => {
    server = await startServer();
    for (const [username, name] of [
      ['alpha', 'Alpha Counter'],
      ['beta', 'Beta Counter'],
    ])
      assert.equal((await admin(server, '/admin/counters', { username, name, password: 'secret pass' })).status, 200);
  });
  after(async () => {
    for (const socket of sockets) socket.disconnect();
    await server.stop();
  });

  for (const [label, transports] of Object.entries(TRANSPORTS)) {
    test(`${label}: joins the namespace, registers its counter and is acknowledged`, async () => {
      const socket = open(transports);
      const upgraded = transports[0] === 'polling' && transports.length > 1 ? next(socket.io.engine, 'upgrade') : null;
      await connected(socket);
      if (upgraded) assert.equal((await upgraded).name, 'websocket');
      assert.equal(socket.io.engine.transport.name, transports.length > 1 ? 'websocket' : 'polling');
      assert.equal(await socket.timeout(3000).emitWithAck('registerUser', 'Alpha Counter'), true);
      assert.equal(await socket.timeout(3000).emitWithAck('registerUser', { name: 'not a text' }), false);
      assert.equal(await socket.timeout(3000).emitWithAck('registerUser', ''), false);
    });
  }

  test('results and messages reach every connected counter, whatever its transport', async () => {
    const clients = Object.values(TRANSPORTS).flatMap((transports) => [open(transports), open(transports)]);
    await Promise.all(clients.map(connected));
    await Promise.all(
      clients.map((socket, i) =>
        socket.timeout(3000).emitWithAck('registerUser', i === 0 ? 'Beta Counter' : 'Alpha Counter'),
      ),
    );
    const market = (await admin(server, '/admin/markets', { name: 'Live Market', bet_lock_time: 1 })).body.data;
    const draw = (
      await admin(server, '/admin/games', {
        market_id: market.market_id,
        start_offset_seconds: -120,
        end_offset_seconds: -60,
      })
    ).body.data;

    const openHalf = clients.map((socket) => nextEvent(socket, 'old_result'));
    const declared = await admin(server, '/admin/results', { game_id: draw.game_id, triple: '370' });
    assert.equal(declared.status, 200);
    for (const announcement of await Promise.all(openHalf)) {
      assert.deepEqual(announcement, {
        result: { triple: '370', single: '0', jodi: '-1', triple2: '' },
        time: clockTime(draw.round_end),
        market_id: market.market_id,
        market_name: 'Live Market',
        game_id: draw.game_id,
        round_date: declared.body.data.round_date,
        round_end: draw.round_end,
      });
      assert.deepEqual(
        Object.keys(announcement),
        ['result', 'time', 'market_id', 'market_name', 'game_id', 'round_date', 'round_end'],
        'the fields of old come first, in their order',
      );
    }

    const closeHalf = clients.map((socket) => nextEvent(socket, 'old_result'));
    await admin(server, '/admin/results', { game_id: draw.game_id, triple: '370', triple2: '128' });
    for (const announcement of await Promise.all(closeHalf))
      assert.deepEqual(announcement.result, { triple: '370', single: '0', jodi: '01', triple2: '128' });

    const toAll = clients.map((socket) => nextEvent(socket, 'brodcast_counter'));
    assert.equal((await admin(server, '/admin/messages', { message: 'Draws every 15 minutes' })).status, 200);
    for (const message of await Promise.all(toAll)) assert.deepEqual(message, { message: 'Draws every 15 minutes' });

    // A message for one counter: the others' next message is the later one
    // for everybody.
    const received = clients.map((socket) => nextEvent(socket, 'brodcast_counter'));
    assert.equal((await admin(server, '/admin/messages', { message: 'Only for beta', username: 'beta' })).status, 200);
    await admin(server, '/admin/messages', { message: 'For everyone' });
    const firsts = await Promise.all(received);
    assert.deepEqual(
      firsts.map((m) => m.message),
      clients.map((_, i) => (i === 0 ? 'Only for beta' : 'For everyone')),
    );
    assert.equal((await admin(server, '/admin/messages', { message: 'x', username: 'nobody' })).status, 404);
  });

  test('an unknown namespace is refused with the protocol error', async () => {
    for (const name of ['/elsewhere', '/']) {
      const socket = io(server.url + name, { transports: ['websocket'], reconnection: false, forceNew: true });
      sockets.push(socket);
      const error = await next(socket, 'connect_error');
      assert.equal(error.message, 'Invalid namespace');
      assert.equal(socket.connected, false);
    }
  });

  test('a refused origin gets no session on either transport; the terminal origin does', async () => {
    for (const transports of [['websocket'], ['polling']]) {
      const refused = open(transports, { reconnection: false, extraHeaders: { Origin: 'https://evil.example' } });
      await next(refused, 'connect_error');
      assert.equal(refused.connected, false);
      await connected(open(transports, { extraHeaders: { Origin: TERMINAL_ORIGIN } }));
    }
    const polling = `${server.url}/socket.io/?EIO=4&transport=polling`;
    const evil = await fetch(polling, { headers: { Origin: 'https://evil.example' } });
    assert.equal(evil.status, 403);
    const terminal = await fetch(polling, { headers: { Origin: TERMINAL_ORIGIN } });
    assert.equal(terminal.status, 200);
    assert.equal(terminal.headers.get('access-control-allow-origin'), TERMINAL_ORIGIN);
  });

  test('requests that break the Engine.IO handshake are refused with its error codes', async () => {
    const base = `${server.url}/socket.io/?`;
    const cases = [
      ['EIO=3&transport=polling', 'GET', 5],
      ['EIO=4&transport=carrier-pigeon', 'GET', 0],
      ['EIO=4&transport=polling&sid=unknown-session-id00', 'GET', 1],
      ['EIO=4&transport=polling', 'POST', 2],
      ['EIO=4&transport=websocket', 'GET', 3],
    ];
    for (const [query, method, code] of cases) {
      const reply = await fetch(base + query, { method, body: method === 'POST' ? '40' : undefined });
      assert.equal(reply.status, 400, query);
      assert.equal((await reply.json()).code, code, query);
    }
  });

  test('a second GET while one waits ends the polling session', async () => {
    const base = `${server.url}/socket.io/?EIO=4&transport=polling`;
    const sid = JSON.parse((await (await fetch(base)).text()).slice(1)).sid;
    const first = fetch(`${base}&sid=${sid}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal((await fetch(`${base}&sid=${sid}`)).status, 400);
    assert.equal(await (await first).text(), '1'); // the waiting GET learns of the close
    assert.equal((await fetch(`${base}&sid=${sid}`)).status, 400);
  });

  test('malformed frames and packets close that connection only', async () => {
    const bystander = await connected(open(['websocket']));
    await bystander.timeout(3000).emitWithAck('registerUser', 'Alpha Counter');
    const wsUrl = `${server.url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket`;
    const cases = {
      'unknown Engine.IO packet type': 'x',
      'empty Socket.IO packet': '4',
      'unknown Socket.IO packet type': '49/tweb_socket,',
      'event that is not JSON': '42/tweb_socket,["registerUser"',
      'event that is not an array': '42/tweb_socket,{"registerUser":1}',
      'event without a name': '42/tweb_socket,[1,2]',
      'binary event': '451-/tweb_socket,["registerUser",{"_placeholder":true,"num":0}]',
      'connect error from a client': '44/tweb_socket,{"message":"no"}',
      'binary frame': Buffer.from([4, 1, 2, 3]),
      'frame above maxPayload': `42/tweb_socket,["registerUser","${'x'.repeat(20000)}"]`,
    };
    for (const [label, frame] of Object.entries(cases)) {
      const ws = new WebSocket(wsUrl);
      assert.match(String(await next(ws, 'message')), /^0\{/, label);
      ws.send('40/tweb_socket,');
      assert.match(String(await next(ws, 'message')), /^40\/tweb_socket,\{.*"sid":/, label);
      const closed = next(ws, 'close', 3000);
      ws.send(frame);
      await closed;
    }
    const base = `${server.url}/socket.io/?EIO=4&transport=polling`;
    const sid = JSON.parse((await (await fetch(base)).text()).slice(1)).sid;
    assert.equal((await fetch(`${base}&sid=${sid}`, { method: 'POST', body: '40/tweb_socket,\x1ezz' })).status, 400);
    assert.equal((await fetch(`${base}&sid=${sid}`)).status, 400);

    assert.equal(bystander.connected, true);
    const message = nextEvent(bystander, 'brodcast_counter');
    await admin(server, '/admin/messages', { message: 'still here' });
    assert.equal((await message).message, 'still here');
  });

  test('the heartbeat drops a client that stops answering and keeps one that answers', async () => {
    const lively = await connected(open(['websocket']));
    let dropped = false;
    lively.on('disconnect', () => {
      dropped = true;
    });
    const ws = new WebSocket(`${server.url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket`);
    const packets = [];
    ws.on('message', (data) => packets.push(String(data)));
    await next(ws, 'close', 6000); // ping interval + ping timeout, with room
    assert.equal(packets[0][0], '0');
    assert.ok(packets.includes('2'), 'the server pinged');
    assert.equal(dropped, false);
    assert.equal(lively.connected, true);
  });
});

describe('live channel across a server restart', () => {
  test('the client reconnects by itself and hears announcements again', async () => {
    const folder = makeFolder();
    let server = await startServer({ folder });
    const socket = counterSocket(server, ['websocket', 'polling']);
    try {
      await connected(socket);
      socket.emit('registerUser', 'Alpha Counter');
      const lost = next(socket, 'disconnect');
      await server.stop();
      await lost;
      server = await startServer({ folder, port: server.port });
      await next(socket, 'connect', 10000);
      const message = nextEvent(socket, 'brodcast_counter');
      await admin(server, '/admin/messages', { message: 'back again' });
      assert.equal((await message).message, 'back again');
    } finally {
      socket.disconnect();
      await server.stop();
    }
  });
});

describe('live channel with a client that cannot keep up', () => {
  test('a polling client that stops fetching is dropped once its queue is full', async () => {
    const server = await startServer({ pingInterval: 60000, pingTimeout: 60000 });
    try {
      const base = `${server.url}/socket.io/?EIO=4&transport=polling`;
      const sid = JSON.parse((await (await fetch(base)).text()).slice(1)).sid;
      assert.equal(await (await fetch(`${base}&sid=${sid}`, { method: 'POST', body: '40/tweb_socket,' })).text(), 'ok');
      for (let i = 0; i < 300; i += 1) await admin(server, '/admin/messages', { message: `news ${i}` });
      assert.equal((await fetch(`${base}&sid=${sid}`)).status, 400);
    } finally {
      await server.stop();
    }
  });
});

describe('live sessions that come back', () => {
  // Every `brodcast_counter` message a socket receives, in order.
  const collect = (socket) => {
    const messages = [];
    socket.on('brodcast_counter', (payload) => messages.push(payload.message));
    return messages;
  };
  const settle = (ms = 700) => new Promise((resolve) => setTimeout(resolve, ms));
  // A terminal's socket: registered once, reconnecting after a fixed pause
  // long enough for the test to act while it is away.
  async function terminal(server, name, reconnectionDelay) {
    const socket = counterSocket(server, ['websocket', 'polling'], {
      reconnectionDelay,
      reconnectionDelayMax: reconnectionDelay,
      randomizationFactor: 0,
    });
    await connected(socket);
    assert.equal(socket.recovered, false);
    assert.equal(await socket.timeout(3000).emitWithAck('registerUser', name), true);
    return socket;
  }

  test('after a dropped connection: the counter is still known and gets what it missed, once each, in order', async () => {
    const server = await startServer();
    const socket = await terminal(server, 'Alpha Counter', 1500);
    try {
      await admin(server, '/admin/counters', { username: 'alpha', name: 'Alpha Counter', password: 'secret pass' });
      await admin(server, '/admin/counters', { username: 'beta', name: 'Beta Counter', password: 'secret pass' });
      const messages = collect(socket);
      const results = [];
      socket.on('old_result', (announcement) => results.push(announcement));
      const market = (await admin(server, '/admin/markets', { name: 'Away Market', bet_lock_time: 1 })).body.data;
      const draw = (
        await admin(server, '/admin/games', {
          market_id: market.market_id,
          start_offset_seconds: -120,
          end_offset_seconds: -60,
        })
      ).body.data;
      await admin(server, '/admin/messages', { message: 'before' });
      await settle();
      const away = next(socket, 'disconnect');
      socket.io.engine.close();
      await away;
      for (const [message, username] of [['to all'], ['for beta', 'beta'], ['for alpha', 'alpha'], ['again for all']])
        await admin(server, '/admin/messages', username ? { message, username } : { message });
      const declared = await admin(server, '/admin/results', { game_id: draw.game_id, triple: '370' });
      await next(socket, 'connect', 5000);
      assert.equal(socket.recovered, true);
      await settle();
      assert.deepEqual(messages, ['before', 'to all', 'for alpha', 'again for all']);
      // A result comes back from the journal as it was sent, its fields in order.
      assert.equal(results.length, 1);
      assert.deepEqual(Object.entries(results[0]).slice(1), [
        ['time', clockTime(draw.round_end)],
        ['market_id', market.market_id],
        ['market_name', 'Away Market'],
        ['game_id', draw.game_id],
        ['round_date', declared.body.data.round_date],
        ['round_end', draw.round_end],
      ]);
      // Its registration holds: a message for this counter alone arrives.
      await admin(server, '/admin/messages', { message: 'still yours', username: 'alpha' });
      await settle();
      assert.deepEqual(messages.slice(4), ['still yours']);
    } finally {
      socket.disconnect();
      await server.stop();
    }
  });

  test('after a server restart: the session is recovered from the database with what was sent meanwhile', async () => {
    const folder = makeFolder();
    let server = await startServer({ folder });
    await admin(server, '/admin/counters', { username: 'alpha', name: 'Alpha Counter', password: 'secret pass' });
    const socket = await terminal(server, 'Alpha Counter', 2500);
    try {
      const messages = collect(socket);
      const away = next(socket, 'disconnect');
      await server.stop();
      await away;
      server = await startServer({ folder, port: server.port });
      await admin(server, '/admin/messages', { message: 'while you were away', username: 'alpha' });
      await admin(server, '/admin/messages', { message: 'for everyone' });
      await next(socket, 'connect', 10000);
      assert.equal(socket.recovered, true);
      await admin(server, '/admin/messages', { message: 'only for alpha', username: 'alpha' });
      await settle();
      assert.deepEqual(messages, ['while you were away', 'for everyone', 'only for alpha']);
    } finally {
      socket.disconnect();
      await server.stop();
    }
  });

  test('an unknown or expired private id gets a fresh session, which knows no counter', async () => {
    const server = await startServer({ args: ['--token-ttl', '2'] });
    try {
      await admin(server, '/admin/counters', { username: 'alpha', name: 'Alpha Counter', password: 'secret pass' });
      // Unknown: a new session with a new private id.
      const ws = new WebSocket(`${server.url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket`, {
        headers: { Origin: TERMINAL_ORIGIN },
      });
      assert.match(String(await next(ws, 'message')), /^0\{/);
      ws.send('40/tweb_socket,{"pid":"made-up","offset":"0"}');
      const [frame] = await next(ws, 'message');
      const answer = JSON.parse(String(frame).slice('40/tweb_socket,'.length));
      assert.deepEqual(Object.keys(answer).sort(), ['pid', 'sid']);
      assert.match(answer.pid, /^[0-9a-f]{64}$/);
      ws.close();
      // Expired: the token lifetime has passed when the terminal comes back.
      const socket = await terminal(server, 'Alpha Counter', 3000);
      const messages = collect(socket);
      const away = next(socket, 'disconnect');
      socket.io.engine.close();
      await away;
      await next(socket, 'connect', 6000);
      assert.equal(socket.recovered, false);
      await admin(server, '/admin/messages', { message: 'for alpha alone', username: 'alpha' });
      await admin(server, '/admin/messages', { message: 'for all' });
      await settle();
      assert.deepEqual(messages, ['for all']);
      socket.disconnect();
    } finally {
      await server.stop();
    }
  });
});

describe('live channel sessions that never join or switch transports fast', () => {
  test('a session that never joins a namespace is closed after the connect timeout; one that joins stays', async () => {
    const server = await startServer({ pingInterval: 60000, pingTimeout: 60000, args: ['--connect-timeout', '500'] });
    const wsUrl = `${server.url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket`;
    try {
      const idle = new WebSocket(wsUrl);
      const joined = new WebSocket(wsUrl);
      await Promise.all([next(idle, 'message'), next(joined, 'message')]);
      joined.send('40/tweb_socket,');
      assert.match(String((await next(joined, 'message'))[0]), /^40\/tweb_socket,\{/);
      await next(idle, 'close', 3000);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(joined.readyState, WebSocket.OPEN);
      joined.close();
    } finally {
      await server.stop();
    }
  });

  test('sessions are capped per client address and in all; abandoned ones free their places', async () => {
    const server = await startServer({
      pingInterval: 60000,
      pingTimeout: 60000,
      args: ['--connect-timeout', '500', '--live-sessions-per-address', '3', '--live-sessions', '5'],
    });
    // A polling handshake from one loopback address: [status, body].
    const handshake = (localAddress) =>
      new Promise((resolve, reject) => {
        http
          .get(`${server.url}/socket.io/?EIO=4&transport=polling`, { localAddress, agent: false }, (reply) => {
            let body = '';
            reply.on('data', (chunk) => {
              body += chunk;
            });
            reply.on('end', () => resolve([reply.statusCode, body]));
          })
          .on('error', reject);
      });
    const statuses = async (localAddress, count) =>
      (await Promise.all(Array.from({ length: count }, () => handshake(localAddress))))
        .map(([status]) => status)
        .sort();
    try {
      assert.deepEqual(await statuses('127.0.0.1', 4), [200, 200, 200, 503]);
      assert.deepEqual(await handshake('127.0.0.1'), [503, '{"code":6,"message":"Too many sessions"}']);
      const refused = new WebSocket(`${server.url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket`);
      refused.on('error', () => {});
      assert.equal((await next(refused, 'unexpected-response'))[1].statusCode, 503);
      assert.deepEqual(await statuses('127.0.0.2', 3), [200, 200, 503], 'five in all');
      await new Promise((resolve) => setTimeout(resolve, 1500)); // none joined: all dropped
      assert.deepEqual(await statuses('127.0.0.1', 3), [200, 200, 200]);
    } finally {
      await server.stop();
    }
  });

  test('the switch to WebSocket sent right behind the probe: every session carries on', async () => {
    const server = await startServer({ pingInterval: 60000, pingTimeout: 60000 });
    const base = `${server.url}/socket.io/?EIO=4&transport=polling`;
    // Polling handshake, then the WebSocket with "2probe", "5" and the
    // namespace connect back to back, without waiting for "3probe".
    const upgrade = async () => {
      const sid = JSON.parse((await (await fetch(base)).text()).slice(1)).sid;
      const ws = new WebSocket(`${server.url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket&sid=${sid}`);
      const messages = [];
      ws.on('message', (data) => messages.push(String(data)));
      await next(ws, 'open');
      ws.send('2probe');
      ws.send('5');
      ws.send('40/tweb_socket,');
      const deadline = Date.now() + 5000;
      while (Date.now() < deadline && !messages.some((message) => message.startsWith('40/tweb_socket,{')))
        await new Promise((resolve) => setTimeout(resolve, 20));
      ws.close();
      return [messages.includes('3probe'), messages.some((message) => message.startsWith('40/tweb_socket,{'))];
    };
    try {
      const outcomes = await Promise.all(Array.from({ length: 100 }, upgrade));
      assert.deepEqual(outcomes.filter(([probed, joined]) => !probed || !joined).length, 0);
    } finally {
      await server.stop();
    }
  });
});

describe('connections beyond what the server can hold', () => {
  test('out of descriptors, idle connections make room and normal clients are answered', async () => {
    const server = await startServer({ descriptorLimit: 64 });
    const cpuSeconds = () => {
      const fields = fs.readFileSync(`/proc/${server.pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return (Number(fields[11]) + Number(fields[12])) / 100;
    };
    const idle = [];
    try {
      for (let i = 0; i < 100; i += 1) {
        const socket = net.connect(server.port, '127.0.0.1');
        socket.on('error', () => {});
        idle.push(socket);
        await next(socket, 'connect');
      }
      const before = cpuSeconds();
      for (let i = 0; i < 5; i += 1) {
        const reply = await fetch(`${server.url}/api/counters/get_current_version`, {
          signal: AbortSignal.timeout(5000),
        });
        assert.equal(reply.status, 200);
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      console.log(
        `server CPU with 100 idle connections under 64 descriptors: ${(cpuSeconds() - before).toFixed(2)} s in ~1 s`,
      );
      assert.ok(idle.filter((socket) => socket.destroyed || socket.readableEnded).length > 0, 'idle ones were shed');
    } finally {
      for (const socket of idle) socket.destroy();
      await server.stop();
    }
  });
});
