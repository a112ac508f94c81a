// The servers of the live benchmarks, each on a free loopback port with
// room for tens of thousands of counters: ours (VANTORIA_OPERATOR), the
// Node socket.io@4 anchor (live_anchor.js) and the floor (VANTORIA_LIVE_FLOOR,
// bench/live_floor/: one send() of the frame per counter and nothing else).
// startInstances runs ours as several instances on one store (PostgreSQL).
// Each comes as { label, pid, url, announce(round), stop() }: announce(round)
// makes the server emit old_result to every counter, on ours by declaring
// the result of the round's draw (one ended draw per round, made at start),
// on the anchor and the floor by their HTTP trigger; stop() resolves once
// the server has exited.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const TOKEN = 'bench-admin-token';

function rssKiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

// Stops a server; resolves once it has exited.
function terminate(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// Every server prints "listening http://HOST:PORT" first.
function launch(command, args) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`${command} exited with ${code}`)));
    readline
      .createInterface({ input: child.stdout })
      .once('line', (line) => resolve({ child, url: line.split(' ')[1] }));
  });
}

async function post(url, body) {
  const reply = await fetch(url, {
    method: 'POST',
    headers: { Authorization: `Bearer ${TOKEN}` },
    body: JSON.stringify(body),
  });
  if (reply.status !== 200) throw new Error(`${url}: ${reply.status}`);
  return (await reply.json()).data;
}

// Our server as `count` instances on one store: `database` is what --db
// gets (a PostgreSQL URI; absent: a SQLite file of its own). The draws are
// made through the first instance, and every announcement is made there;
// the others hear of it through the store. `instances` lists each one's
// { pid, url }; pid and url are the first one's.
async function startInstances(rounds, { database, count = 1, label = 'vantoria-operator' } = {}) {
  if (!process.env.VANTORIA_OPERATOR) throw new Error('VANTORIA_OPERATOR must name the server binary');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-live-bench-'));
  fs.writeFileSync(path.join(folder, 'token'), TOKEN);
  const children = [];
  const stop = async () => {
    await Promise.all(children.map(terminate));
    fs.rmSync(folder, { recursive: true, force: true });
  };
  try {
    const instances = [];
    for (let i = 0; i < count; i += 1) {
      const { child, url } = await launch(process.env.VANTORIA_OPERATOR, [
        'serve',
        '--listen',
        '127.0.0.1:0',
        '--db',
        database ?? path.join(folder, 'operator.db'),
        '--admin-token-file',
        path.join(folder, 'token'),
        // One I/O thread like the anchor's one event loop, leaving the other core
        // to the clients that take the measurements.
        '--threads',
        '1',
        '--live-sessions',
        '100000',
        '--live-sessions-per-address',
        '100000',
        '--connections',
        '100000',
        '--connections-per-address',
        '100000',
      ]);
      children.push(child);
      instances.push({ pid: child.pid, url });
    }
    const { url } = instances[0];
    const market = await post(`${url}/admin/markets`, { name: 'Bench', bet_lock_time: 1 });
    const draws = [];
    for (let i = 0; i < rounds; i += 1)
      draws.push(
        await post(`${url}/admin/games`, {
          market_id: market.market_id,
          start_offset_seconds: -2 * i - 2,
          end_offset_seconds: -2 * i - 1,
        }),
      );
    return {
      label,
      pid: instances[0].pid,
      url,
      instances,
      stop,
      announce: (round) => post(`${url}/admin/results`, { game_id: draws[round].game_id, triple: '370' }),
    };
  } catch (error) {
    await stop();
    throw error;
  }
}

function startOurs(rounds) {
  return startInstances(rounds);
}

// A program that holds the counters and announces on POST /emit.
async function startEmitter(label, executable, args) {
  const { child, url } = await launch(executable, args);
  return {
    label,
    pid: child.pid,
    url,
    stop: () => terminate(child),
    announce: () => post(`${url}/emit`, {}),
  };
}

function startAnchor() {
  return startEmitter('node socket.io@4', process.execPath, [path.join(__dirname, 'live_anchor.js')]);
}

function startFloor() {
  if (!process.env.VANTORIA_LIVE_FLOOR) throw new Error('VANTORIA_LIVE_FLOOR must name live_floor');
  return startEmitter('floor', process.env.VANTORIA_LIVE_FLOOR, []);
}

module.exports = { rssKiB, startOurs, startInstances, startAnchor, startFloor };
