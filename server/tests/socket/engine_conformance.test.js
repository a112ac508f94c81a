// Engine.IO v4 as its compliance suite checks it, and with the real
// engine.io-client, against the conformance mode and Node's reference
// server side by side: both must pass every check.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Socket } = require('engine.io-client');
const { protocolServers } = require('./protocol_servers');
const { openSocket, closedWithin, sleep } = require('./raw_client');

const PING_INTERVAL = 300;
const PING_TIMEOUT = 200;

for (const [name, start] of protocolServers('engine.io')) {
  describe(`Engine.IO: ${name}`, () => {
    let server;
    let base;
    const url = (query) => `${base}/engine.io/?EIO=4&${query}`;
    const poll = (sid, extra = '') => fetch(url(`transport=polling&sid=${sid}${extra}`));
    const post = (sid, body) => fetch(url(`transport=polling&sid=${sid}`), { method: 'POST', body });
    const text = async (response) => [response.status, await response.text()];
    async function pollingSession() {
      const response = await fetch(url('transport=polling'));
      return JSON.parse((await response.text()).slice(1)).sid;
    }
    async function webSocketSession(query = 'transport=websocket') {
      const connection = openSocket(url(query));
      assert.match(await connection.next(), /^0/);
      return connection;
    }

    before(async () => {
      server = await start();
      base = server.url;
    });
    after(() => server.stop());

    test('the handshake announces the suite settings on both transports, to any origin', async () => {
      const response = await fetch(url('transport=polling'), { headers: { Origin: 'https://anywhere.example' } });
      assert.equal(response.status, 200);
      assert.equal(response.headers.get('access-control-allow-origin'), '*');
      const body = await response.text();
      assert.equal(body[0], '0');
      const open = JSON.parse(body.slice(1));
      assert.deepEqual(Object.keys(open).sort(), ['maxPayload', 'pingInterval', 'pingTimeout', 'sid', 'upgrades']);
      assert.deepEqual(
        [open.upgrades, open.pingInterval, open.pingTimeout, open.maxPayload],
        [['websocket'], PING_INTERVAL, PING_TIMEOUT, 1000000],
      );
      const connection = openSocket(url('transport=websocket'));
      const wsOpen = JSON.parse((await connection.next()).slice(1));
      assert.deepEqual([wsOpen.upgrades, wsOpen.maxPayload], [[], 1000000]);
      connection.close();
    });

    test('bad handshakes are refused with 400, on both transports', async () => {
      for (const query of ['transport=polling', 'EIO=abc&transport=polling', 'EIO=4', 'EIO=4&transport=abc']) {
        const response = await fetch(`${base}/engine.io/?${query}`);
        assert.equal(response.status, 400, query);
      }
      for (const method of ['POST', 'PUT']) {
        const response = await fetch(url('transport=polling'), { method });
        assert.equal(response.status, 400, method);
      }
      for (const query of ['transport=websocket', 'EIO=abc&transport=websocket', 'EIO=4']) {
        const connection = openSocket(`${base}/engine.io/?${query}`);
        await closedWithin(connection);
      }
    });

    test('polling carries text and base64 binary packets in one body, both ways', async () => {
      const sid = await pollingSession();
      assert.deepEqual(await text(await post(sid, '4hello\x1ebAQIDBA==\x1e4€亜Б')), [200, 'ok']);
      assert.deepEqual(await text(await poll(sid)), [200, '4hello\x1ebAQIDBA==\x1e4€亜Б']);
    });

    test('WebSocket echoes text and binary frames', async () => {
      const connection = await webSocketSession();
      connection.send('4hello');
      assert.equal(await connection.next(), '4hello');
      connection.send(Uint8Array.from([1, 2, 3, 4]));
      assert.deepEqual(await connection.next(), Buffer.from([1, 2, 3, 4]));
      connection.close();
    });

    test('malformed packets close the session: polling body, WebSocket frame', async () => {
      const sid = await pollingSession();
      // The reference server takes the body (200) and then drops the
      // session; ours refuses it at once (400), as the suite prefers.
      await post(sid, 'abc').catch(() => null);
      assert.equal((await poll(sid)).status, 400);
      const connection = await webSocketSession();
      connection.send('abc');
      await closedWithin(connection);
    });

    test('a second GET while one waits closes the session; a GET given up closes it too', async () => {
      const sid = await pollingSession();
      const [first, second] = await Promise.all([poll(sid), sleep(5).then(() => poll(sid, '&t=burst'))]);
      assert.deepEqual(await text(first), [200, '1']);
      assert.equal(second.status, 400);
      assert.equal((await poll(sid)).status, 400);

      const abandoned = await pollingSession();
      const controller = new AbortController();
      fetch(url(`transport=polling&sid=${abandoned}`), { signal: controller.signal }).catch(() => {});
      await sleep(20);
      controller.abort();
      await sleep(20);
      assert.equal((await poll(abandoned)).status, 400);
    });

    test('heartbeat: pings answered keep a session, a missed pong ends it, on both transports', async () => {
      const sid = await pollingSession();
      for (let i = 0; i < 3; i += 1) {
        assert.deepEqual(await text(await poll(sid)), [200, '2']);
        assert.equal((await post(sid, '3')).status, 200);
      }
      const silent = await pollingSession();
      await sleep(PING_INTERVAL + PING_TIMEOUT + 50);
      assert.equal((await poll(silent)).status, 400);

      const connection = await webSocketSession();
      for (let i = 0; i < 3; i += 1) {
        assert.equal(await connection.next(), '2');
        connection.send('3');
      }
      connection.close();
      const unanswered = await webSocketSession();
      await closedWithin(unanswered, PING_INTERVAL + PING_TIMEOUT + 1000);
    });

    test('a client close ends the waiting GET with a noop, and the session', async () => {
      const sid = await pollingSession();
      const [waiting] = await Promise.all([poll(sid), sleep(5).then(() => post(sid, '1'))]);
      assert.deepEqual(await text(waiting), [200, '6']);
      assert.equal((await poll(sid)).status, 400);
      const connection = await webSocketSession();
      connection.send('1');
      await closedWithin(connection);
    });

    test('upgrade: probe, noop to the waiting GET, then only the WebSocket serves the session', async () => {
      const sid = await pollingSession();
      const connection = openSocket(url(`transport=websocket&sid=${sid}`));
      await connection.opened;
      connection.send('2probe');
      assert.equal(await connection.next(), '3probe');
      assert.deepEqual(await text(await poll(sid)), [200, '6']);
      connection.send('5');
      connection.send('4hello');
      assert.equal(await connection.next(), '4hello');
      assert.equal((await poll(sid)).status, 400);
      const second = openSocket(url(`transport=websocket&sid=${sid}`));
      await closedWithin(second);
      connection.send(Uint8Array.from([9, 8]));
      assert.deepEqual(await connection.next(), Buffer.from([9, 8]));
      connection.close();
    });

    for (const [transports, label] of [
      [['polling'], 'polling only'],
      [['websocket'], 'WebSocket only'],
      [['polling', 'websocket'], 'polling, then upgrade'],
    ]) {
      test(`engine.io-client (${label}) gets its text and binary messages back`, async () => {
        const client = new Socket(base, { transports });
        const messages = [];
        const upgraded = new Promise((resolve) => client.once('upgrade', resolve));
        await new Promise((resolve, reject) => {
          client.once('open', resolve);
          client.once('error', reject);
        });
        if (transports.length === 2) await upgraded;
        const received = new Promise((resolve) =>
          client.on('message', (data) => {
            messages.push(data);
            if (messages.length === 2) resolve();
          }),
        );
        client.send('héllo');
        client.send(Uint8Array.from([1, 2, 3]));
        await received;
        assert.equal(messages[0], 'héllo');
        assert.deepEqual(Buffer.from(messages[1]), Buffer.from([1, 2, 3]));
        assert.equal(client.transport.name, transports.at(-1));
        client.close();
      });
    }
  });
}
