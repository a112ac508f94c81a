// Starts the real operator server on loopback for the live channel suites.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const ADMIN_TOKEN = 'live-test-admin-token';
const TERMINAL_ORIGIN = 'app://localhost';

function makeFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-live-'));
  fs.writeFileSync(path.join(folder, 'admin-token'), ADMIN_TOKEN);
  return folder;
}

// Resolves with { url, adminUrl, port, pid, child, stop() } once the server
// prints its addresses. `descriptorLimit`: the server runs under `ulimit -n` of that.
// `stderr`: 'pipe' to read the server's diagnostics from child.stderr.
function startServer({
  folder = makeFolder(),
  port = 0,
  pingInterval = 1000,
  pingTimeout = 1000,
  args = [],
  descriptorLimit,
  stderr = 'inherit',
} = {}) {
  const binary = process.env.VANTORIA_OPERATOR;
  if (!binary) throw new Error('VANTORIA_OPERATOR must name the server binary');
  const [command, prefix] = descriptorLimit
    ? ['/bin/sh', ['-c', `ulimit -n ${descriptorLimit} && exec "$0" "$@"`, binary]]
    : [binary, []];
  const child = spawn(
    command,
    [
      ...prefix,
      'serve',
      '--listen',
      `127.0.0.1:${port}`,
      '--db',
      path.join(folder, 'operator.db'),
      '--allow-origin',
      TERMINAL_ORIGIN,
      '--admin-token-file',
      path.join(folder, 'admin-token'),
      '--ping-interval',
      String(pingInterval),
      '--ping-timeout',
      String(pingTimeout),
      ...args,
    ],
    { stdio: ['ignore', 'pipe', stderr] },
  );
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server did not start')), 10000);
    child.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
    // With an admin listener the server prints its address on a second line.
    const lines = [];
    const expected = args.includes('--admin-listen') ? 2 : 1;
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      if (lines.push(line) !== expected) return;
      clearTimeout(timer);
      const url = lines[0].replace(/^listening /, '');
      resolve({
        url,
        adminUrl: lines[1]?.replace(/^admin listening /, ''),
        folder,
        port: Number(new URL(url).port),
        pid: child.pid,
        child,
        stop: () =>
          new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once('exit', done);
            child.kill('SIGTERM');
          }),
      });
    });
  });
}

async function admin(server, route, body) {
  const reply = await fetch(server.url + route, {
    method: 'POST',
    headers: { Authorization: `Bearer ${ADMIN_TOKEN}` },
    body: JSON.stringify(body),
  });
  return { status: reply.status, body: await reply.json() };
}

// The next `event` on `emitter`, or a rejection after `ms`.
function next(emitter, event, ms = 5000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${event} within ${ms} ms`)), ms);
    emitter.once(event, (...args) => {
      clearTimeout(timer);
      resolve(args.length > 1 ? args : args[0]);
    });
  });
}

// The payload of the next server event `event` on a counter's socket; the
// offset the server journaled it under comes as the last argument.
async function nextEvent(socket, event, ms) {
  const [payload, offset] = await next(socket, event, ms);
  if (typeof offset !== 'string' || !/^\d+$/.test(offset)) throw new Error(`${event} came without an offset`);
  return payload;
}

module.exports = { startServer, admin, next, nextEvent, makeFolder, TERMINAL_ORIGIN };
