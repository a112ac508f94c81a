// The server's listener over TLS: HTTPS and the live channel's WebSocket and
// long polling through the real clients, the certificate swapped on SIGHUP,
// and what each port refuses. Certificates come from a throwaway CA the
// suite makes with the openssl command line.
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const https = require('node:https');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const tls = require('node:tls');
const { io } = require('socket.io-client');
const { startServer, next, nextEvent, makeFolder } = require('./live_server');

const ADMIN_TOKEN = 'live-test-admin-token';
const NAMESPACE = '/tweb_socket';
const FIRST_SERIAL = '1A01';
const SECOND_SERIAL = '1A02';

function openssl(...args) {
  execFileSync(process.env.OPENSSL || 'openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
}

// A CA, and server certificates for 127.0.0.1 it signed, each with its
// serial; keys readable by their owner alone.
function makeCertificates(folder) {
  const file = (name) => path.join(folder, name);
  const curve = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  openssl(
    'req',
    '-x509',
    ...curve,
    '-keyout',
    file('ca.key'),
    '-out',
    file('ca.pem'),
    '-subj',
    '/CN=Test CA',
    '-days',
    '1',
  );
  const server = (serial) => {
    const [certificate, key] = [file(`server-${serial}.pem`), file(`server-${serial}.key`)];
    openssl(
      'req',
      '-x509',
      ...curve,
      '-keyout',
      key,
      '-out',
      certificate,
      '-subj',
      '/CN=127.0.0.1',
      '-days',
      '1',
      '-CA',
      file('ca.pem'),
      '-CAkey',
      file('ca.key'),
      '-set_serial',
      `0x${serial}`,
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-addext',
      'basicConstraints=critical,CA:FALSE',
    );
    fs.chmodSync(key, 0o600);
    return { certificate, key };
  };
  return { ca: fs.readFileSync(file('ca.pem')), first: server(FIRST_SERIAL), second: server(SECOND_SERIAL) };
}

// One request on a connection of its own: status, body and the serial of
// the certificate the server showed.
function request(url, { ca, method = 'GET', body, headers = {} }) {
  return new Promise((resolve, reject) => {
    const outgoing = https.request(url, { ca, method, headers, agent: false }, (reply) => {
      const serial = reply.socket.getPeerCertificate().serialNumber;
      let text = '';
      reply.setEncoding('utf8');
      reply.on('data', (chunk) => (text += chunk));
      reply.on('end', () => resolve({ status: reply.statusCode, body: text, serial }));
    });
    outgoing.on('error', reject);
    outgoing.end(body);
  });
}

async function admin(server, ca, route, body) {
  const reply = await request(server.url + route, {
    ca,
    method: 'POST',
    headers: { Authorization: `Bearer ${ADMIN_TOKEN}` },
    body: JSON.stringify(body),
  });
  return { status: reply.status, body: JSON.parse(reply.body) };
}

// The error a TLS handshake with these options ends in, or null when it
// succeeds.
function handshakeError(port, options) {
  return new Promise((resolve) => {
    const socket = tls.connect({ host: '127.0.0.1', port, ...options }, () => {
      socket.destroy();
      resolve(null);
    });
    socket.on('error', (error) => resolve(error));
  });
}

// The server's next word on stderr about its TLS pair.
function tlsReports(child) {
  const lines = readline.createInterface({ input: child.stderr })[Symbol.asyncIterator]();
  return async () => {
    for (;;) {
      const { value, done } = await lines.next();
      if (done) throw new Error('the server closed its stderr');
      if (/TLS certificate/.test(value)) return value;
    }
  };
}

const certificates = makeCertificates(fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-tls-')));

describe('TLS on the listener', () => {
  let folder;
  let server;
  let nextTlsReport;
  const sockets = [];

  before(async () => {
    folder = makeFolder();
    // The pair the server is given lives at fixed paths, overwritten to swap it.
    const live = { certificate: path.join(folder, 'live.pem'), key: path.join(folder, 'live.key') };
    fs.copyFileSync(certificates.first.certificate, live.certificate);
    fs.copyFileSync(certificates.first.key, live.key);
    fs.chmodSync(live.key, 0o600);
    certificates.live = live;
    server = await startServer({
      folder,
      args: ['--tls-cert', live.certificate, '--tls-key', live.key],
      stderr: 'pipe',
    });
    nextTlsReport = tlsReports(server.child);
    assert.equal(
      (
        await admin(server, certificates.ca, '/admin/counters', {
          username: 'alpha',
          name: 'Alpha Counter',
          password: 'secret pass',
        })
      ).status,
      200,
    );
  });
  after(async () => {
    for (const socket of sockets) socket.disconnect();
    await server?.stop();
  });

  test('announces an https address and answers HTTPS requests with the given certificate', async () => {
    assert.match(server.url, /^https:\/\/127\.0\.0\.1:\d+$/);
    const health = await request(`${server.url}/health`, { ca: certificates.ca });
    assert.equal(health.status, 200);
    assert.equal(health.serial, FIRST_SERIAL);
    await assert.rejects(request(`${server.url}/health`, {}), { code: 'UNABLE_TO_VERIFY_LEAF_SIGNATURE' });
  });

  for (const [label, transports] of Object.entries({
    'WebSocket (WSS)': ['websocket'],
    'long polling over HTTPS': ['polling'],
    'polling, then upgrade to WSS': ['polling', 'websocket'],
  }))
    test(`${label}: the live channel works both ways`, async () => {
      const socket = io(server.url + NAMESPACE, {
        transports,
        ca: certificates.ca,
        forceNew: true,
        reconnection: false,
      });
      sockets.push(socket);
      const upgraded = transports.length > 1 ? next(socket.io.engine, 'upgrade') : null;
      await next(socket, 'connect');
      if (upgraded) await upgraded;
      assert.equal(socket.io.engine.transport.name, transports.at(-1));
      assert.equal(await socket.timeout(3000).emitWithAck('registerUser', 'Alpha Counter'), true);
      const message = nextEvent(socket, 'brodcast_counter');
      assert.equal((await admin(server, certificates.ca, '/admin/messages', { message: `to ${label}` })).status, 200);
      assert.deepEqual(await message, { message: `to ${label}` });
      socket.disconnect();
    });

  test('offers TLS 1.2 and 1.3 and refuses TLS 1.1', async () => {
    const port = server.port;
    const ca = certificates.ca;
    assert.equal(await handshakeError(port, { ca, minVersion: 'TLSv1.2', maxVersion: 'TLSv1.2' }), null);
    assert.equal(await handshakeError(port, { ca, minVersion: 'TLSv1.3', maxVersion: 'TLSv1.3' }), null);
    // The client's own OpenSSL would not offer TLS 1.1 at its default
    // security level: lowered, so that the refusal is the server's alert.
    const old = await handshakeError(port, {
      ca,
      minVersion: 'TLSv1',
      maxVersion: 'TLSv1.1',
      ciphers: 'DEFAULT@SECLEVEL=0',
    });
    assert.equal(old?.code, 'ERR_SSL_TLSV1_ALERT_PROTOCOL_VERSION');
  });

  test('the TLS port closes a plain HTTP connection without an HTTP answer', async () => {
    const socket = net.connect(server.port, '127.0.0.1');
    const received = [];
    socket.on('data', (chunk) => received.push(chunk));
    socket.on('error', () => {});
    socket.write('GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
    await next(socket, 'close');
    assert.doesNotMatch(Buffer.concat(received).toString('latin1'), /HTTP\//);
  });

  test('SIGHUP swaps in a new pair for new connections, and keeps the pair when the new one is broken', async () => {
    const { live, second } = certificates;
    fs.copyFileSync(second.certificate, live.certificate);
    fs.copyFileSync(second.key, live.key);
    process.kill(server.pid, 'SIGHUP');
    assert.equal(await nextTlsReport(), 'TLS certificate and key reloaded');
    assert.equal((await request(`${server.url}/health`, { ca: certificates.ca })).serial, SECOND_SERIAL);

    fs.writeFileSync(live.certificate, 'not a certificate\n');
    process.kill(server.pid, 'SIGHUP');
    assert.match(await nextTlsReport(), /not reloaded.*live\.pem/);
    fs.chmodSync(live.key, 0o644);
    fs.copyFileSync(second.certificate, live.certificate);
    process.kill(server.pid, 'SIGHUP');
    assert.match(await nextTlsReport(), /not reloaded.*owner alone/);
    const health = await request(`${server.url}/health`, { ca: certificates.ca });
    assert.equal(health.status, 200);
    assert.equal(health.serial, SECOND_SERIAL);
  });
});

describe('the admin listener under the same pair', () => {
  let server;
  before(async () => {
    server = await startServer({
      args: [
        '--tls-cert',
        certificates.first.certificate,
        '--tls-key',
        certificates.first.key,
        '--admin-listen',
        '127.0.0.1:0',
      ],
    });
  });
  after(() => server?.stop());

  test('speaks HTTPS, sets a Secure session cookie and admits its own https origin only', async () => {
    assert.match(server.adminUrl, /^https:\/\/127\.0\.0\.1:\d+$/);
    const ca = certificates.ca;
    const made = await admin({ url: server.adminUrl }, ca, '/admin/admins', {
      username: 'boss',
      name: 'The Boss',
      password: 'office secret',
      role: 'operator',
    });
    assert.equal(made.status, 200);
    const login = (origin) =>
      new Promise((resolve, reject) => {
        const outgoing = https.request(
          `${server.adminUrl}/admin/login`,
          { ca, method: 'POST', headers: { Origin: origin }, agent: false },
          (reply) => {
            reply.resume();
            reply.on('end', () => resolve(reply));
          },
        );
        outgoing.on('error', reject);
        outgoing.end(JSON.stringify({ username: 'boss', password: 'office secret' }));
      });
    const admitted = await login(server.adminUrl);
    assert.equal(admitted.statusCode, 200);
    const cookie = admitted.headers['set-cookie'].join('; ');
    assert.match(cookie, /vantoria_admin=/);
    assert.match(cookie, /; Secure/);
    assert.match(cookie, /HttpOnly/);
    // The same host over plain HTTP is another origin.
    assert.equal((await login(server.adminUrl.replace('https:', 'http:'))).statusCode, 403);
  });
});

describe('TLS settings refused at start', () => {
  const readableByAll = (key) => {
    const copy = `${key}.readable`;
    fs.copyFileSync(key, copy);
    fs.chmodSync(copy, 0o644);
    return copy;
  };
  for (const [label, given, message] of [
    [
      'a key file others may read',
      () => ({ ...certificates.first, key: readableByAll(certificates.first.key) }),
      /TLS key file .* must be readable by its owner alone/,
    ],
    [
      'a key of another certificate',
      () => ({ ...certificates.first, key: certificates.second.key }),
      /does not belong to the certificate/,
    ],
  ])
    test(label, () => {
      const pair = given();
      const started = spawnSync(
        process.env.VANTORIA_OPERATOR,
        [
          'serve',
          '--listen',
          '127.0.0.1:0',
          '--db',
          path.join(makeFolder(), 'operator.db'),
          '--tls-cert',
          pair.certificate,
          '--tls-key',
          pair.key,
        ],
        { encoding: 'utf8', timeout: 10000 },
      );
      assert.equal(started.status, 1);
      assert.match(started.stderr, message);
      assert.equal(started.stdout, '');
    });
});

describe('the plain port', () => {
  let server;
  before(async () => {
    server = await startServer();
  });
  after(() => server.stop());

  test('refuses a TLS handshake and goes on serving plain HTTP', async () => {
    // Its answer is HTTP (a 400), which the client cannot read as TLS.
    const refused = await handshakeError(server.port, { rejectUnauthorized: false });
    assert.equal(refused?.code, 'ERR_SSL_WRONG_VERSION_NUMBER');
    assert.equal((await fetch(`${server.url}/health`)).status, 200);
  });
});
