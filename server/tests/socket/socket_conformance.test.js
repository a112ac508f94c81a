// Socket.IO v5 as its compliance suite checks it, and with the real
// socket.io-client, against the conformance mode and Node's reference
// server side by side: both must pass every check.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const { Socket } = require('engine.io-client');
const { protocolServers } = require('./protocol_servers');
const { openSocket, closedWithin } = require('./raw_client');

const TRANSPORTS = {
  'polling only': ['polling'],
  'WebSocket only': ['websocket'],
  'polling, then upgrade': ['polling', 'websocket'],
};

const next = (emitter, event, ms = 3000) =>
  new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${event} within ${ms} ms`)), ms);
    emitter.once(event, (...args) => {
      clearTimeout(timer);
      resolve(args);
    });
  });

for (const [name, start] of protocolServers('socket.io')) {
  describe(`Socket.IO: ${name}`, () => {
    let server;
    let socketUrl;
    const clients = [];

    // A bare WebSocket session, its namespace not yet joined.
    async function engineSession() {
      const connection = openSocket(`${socketUrl}/socket.io/?EIO=4&transport=websocket`);
      assert.match(await connection.next(), /^0/);
      return connection;
    }
    // A bare WebSocket session joined to "/", its auth event read.
    async function joinedSession() {
      const connection = await engineSession();
      connection.send('40');
      await connection.packets(2);
      return connection;
    }
    function client(path, options) {
      const socket = io(socketUrl + path, { forceNew: true, reconnection: false, ...options });
      clients.push(socket);
      return socket;
    }

    before(async () => {
      server = await start();
      socketUrl = server.url;
    });
    after(async () => {
      for (const socket of clients) socket.disconnect();
      await server.stop();
    });

    test('connecting to "/" and "/custom", with and without a payload, answers a sid then auth', async () => {
      const cases = [
        ['40', '40', '42["auth",{}]'],
        ['40{"token":"123"}', '40', '42["auth",{"token":"123"}]'],
        ['40/custom,', '40/custom,', '42/custom,["auth",{}]'],
        [
          '40/custom,{"token":"abc","a":[1,{"z":0,"b":null}]}',
          '40/custom,',
          '42/custom,["auth",{"token":"abc","a":[1,{"z":0,"b":null}]}]',
        ],
      ];
      for (const [sent, answerPrefix, auth] of cases) {
        const connection = await engineSession();
        connection.send(sent);
        const [answer, authPacket] = await connection.packets(2);
        assert.ok(answer.startsWith(answerPrefix), `${sent}: ${answer}`);
        const handshake = JSON.parse(answer.slice(answerPrefix.length));
        assert.deepEqual(Object.keys(handshake), ['sid']);
        assert.equal(typeof handshake.sid, 'string');
        assert.equal(authPacket, auth);
        connection.close();
      }
    });

    test('an unknown namespace is refused, and the session stays', async () => {
      const connection = await engineSession();
      connection.send('40/random');
      assert.equal(await connection.next(), '44/random,{"message":"Invalid namespace"}');
      connection.send('40');
      assert.match((await connection.packets(1))[0], /^40\{"sid":/);
      connection.close();
    });

    test('events: message-back with the same arguments, acks with them, binary attachments in place', async () => {
      const connection = await joinedSession();
      connection.send('42["message",1,"2",{"b":[true],"a":"x"}]');
      assert.deepEqual(await connection.packets(1), ['42["message-back",1,"2",{"b":[true],"a":"x"}]']);
      connection.send('42456["message-with-ack",1,"2",{"3":[false]}]');
      assert.deepEqual(await connection.packets(1), ['43456[1,"2",{"3":[false]}]']);
      connection.send('452-["message",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}]');
      connection.send(Uint8Array.from([1, 2, 3]));
      connection.send(Uint8Array.from([4, 5, 6]));
      assert.deepEqual(await connection.packets(3), [
        '452-["message-back",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}]',
        Buffer.from([1, 2, 3]),
        Buffer.from([4, 5, 6]),
      ]);
      connection.send('452-789["message-with-ack",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}]');
      connection.send(Uint8Array.from([1, 2, 3]));
      connection.send(Uint8Array.from([4, 5, 6]));
      assert.deepEqual(await connection.packets(3), [
        '462-789[{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}]',
        Buffer.from([1, 2, 3]),
        Buffer.from([4, 5, 6]),
      ]);
      connection.close();
    });

    test('leaving "/custom" keeps "/" joined', async () => {
      const connection = await joinedSession();
      connection.send('40/custom,');
      await connection.packets(2);
      connection.send('41/custom,');
      connection.send('42["message","message to main namespace"]');
      assert.deepEqual(await connection.packets(1), ['42["message-back","message to main namespace"]']);
      connection.close();
    });

    test('malformed packets close the connection', async () => {
      const malformed = [
        '4abc',
        '42{}',
        '42abc["message-with-ack",1]',
        '47',
        '40"text"',
        '42["disconnect"]',
        '451-["message",{"_placeholder":true,"num":3}]',
        'bogus',
      ];
      for (const packet of malformed) {
        const connection = await joinedSession();
        connection.send(packet);
        if (packet.startsWith('451-')) connection.send(Uint8Array.from([1]));
        await closedWithin(connection, 400); // sooner than the heartbeat would close it
      }
      const stray = await joinedSession();
      stray.send(Uint8Array.from([1, 2])); // an attachment of no packet
      await closedWithin(stray, 400);
    });

    // Beyond the protocol: our decoder takes no value inside more than 32
    // arrays or objects (a megabyte of "[" would otherwise overflow a
    // thread's stack wherever the data is walked); Node's takes any depth.
    test(
      'an argument nested 32 deep comes back; deeper closes the session',
      { skip: !name.startsWith('vantoria') },
      async () => {
        const nested = (depth) => '['.repeat(depth) + ']'.repeat(depth); // inside the event's own array
        const connection = await joinedSession();
        connection.send(`42["message",${nested(32)}]`);
        assert.deepEqual(await connection.packets(1), [`42["message-back",${nested(32)}]`]);
        connection.send(`42["message",${nested(33)}]`);
        await closedWithin(connection, 400);
        for (const packet of [`42["message",${nested(20000)}]`, `451-["message",${nested(20000)}]`]) {
          const deep = await joinedSession();
          deep.send(packet);
          await closedWithin(deep, 400);
        }
      },
    );

    test('a client that joins no namespace is closed after the connect timeout', async () => {
      const engine = new Socket(socketUrl, { path: '/socket.io', transports: ['websocket'] }); // answers pings, never joins
      await next(engine, 'open');
      const opened = Date.now();
      await next(engine, 'close', 3000);
      const lasted = Date.now() - opened;
      assert.ok(lasted >= 900, `closed after ${lasted} ms`);
    });

    for (const [label, transports] of Object.entries(TRANSPORTS)) {
      test(`socket.io-client (${label}): auth, message-back and acks, binary included`, async () => {
        const socket = client('/', { transports, auth: { token: 'abc' } });
        const [auth] = await next(socket, 'auth');
        assert.deepEqual(auth, { token: 'abc' });
        if (transports.length === 2 && socket.io.engine.transport.name !== 'websocket')
          await next(socket.io.engine, 'upgrade');
        // Typed arrays: the client sends a Buffer as JSON (it has toJSON).
        socket.emit('message', 'text', 7, { nested: Uint8Array.from([1, 2, 3]) }, Uint8Array.from([4, 5]));
        const back = await next(socket, 'message-back');
        assert.deepEqual([back[0], back[1]], ['text', 7]);
        assert.deepEqual(Buffer.from(back[2].nested), Buffer.from([1, 2, 3]));
        assert.deepEqual(Buffer.from(back[3]), Buffer.from([4, 5]));
        const acked = await new Promise((resolve) =>
          socket.emit('message-with-ack', 'a', Uint8Array.from([9]), (...args) => resolve(args)),
        );
        assert.equal(acked[0], 'a');
        assert.deepEqual(Buffer.from(acked[1]), Buffer.from([9]));

        const custom = client('/custom', { transports });
        assert.deepEqual(await next(custom, 'auth'), [{}]);
        const refused = client('/random', { transports });
        const [error] = await next(refused, 'connect_error');
        assert.equal(error.message, 'Invalid namespace');
      });
    }
  });
}
