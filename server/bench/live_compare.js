// Live channel, side by side: our server, the Node socket.io@4 anchor and
// the floor (live_floor: the same frame written to every counter with one
// send() each and nothing else), each holding N registered WebSocket
// counters of the native load client (live_load_client, one client process
// per side), for each N asked. From one run, per side:
// - memory per connection: VmRSS after the counters registered and settled,
//   minus VmRSS before they came, over N;
// - time from the emit (the HTTP trigger about to be sent) until the last
//   counter has old_result, median and p99 (nearest rank) over the rounds,
//   and until the first has it (median: what the emit itself takes);
// - the server's own CPU time (utime+stime) per announcement, summed over
//   each round's window and divided by the rounds, and the kernel's part of
//   it (stime: mostly the sockets' writes).
// Rounds rotate through the sides (ours first in round 0, the anchor in
// round 1, the floor in round 2, ...), after one warm-up round each. Prints
// ours against the anchor and against the floor; measures and prints only;
// run through live_compare.sh.
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const readline = require('node:readline');
const { rssKiB, startOurs, startAnchor, startFloor } = require('./live_servers');

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const COUNTERS = option('--counters', '10000,20000').split(',').map(Number);
const ROUNDS = Number(option('--rounds', '20'));
const WARM_UP = 1;
const ROUND_TIMEOUT_MS = 30000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
// Each server and each client holds one descriptor per counter, and a few
// of its own (ours keeps 32 beyond its connections).
const DESCRIPTORS_OF_THEIR_OWN = 100;

function descriptorLimit() {
  return Number(/Max open files\s+(\d+)/.exec(fs.readFileSync('/proc/self/limits', 'utf8'))[1]);
}

// CPU time of the whole process, all threads, in ms: in user space (utime)
// and in the kernel (stime), fields 14 and 15 of its stat.
function cpuMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return { user: (Number(fields[11]) * 1000) / CLOCK_TICKS, kernel: (Number(fields[12]) * 1000) / CLOCK_TICKS };
}

// A live_load_client process holding `counters` sessions on `server`;
// round(k) resolves with the steady-clock time (ns, BigInt) at which the
// last counter had the k-th announcement.
function startClient(server, counters) {
  const client = spawn(
    process.env.VANTORIA_LOAD_CLIENT,
    ['--port', new URL(server.url).port, '--sessions', String(counters)],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const waiting = new Map(); // line awaited -> { resolve, reject }
  const arrived = new Map(); // line not yet awaited -> its value
  let failed;
  const fail = (error) => {
    failed = error;
    for (const [, { reject }] of waiting) reject(error);
  };
  client.once('exit', (code) => fail(new Error(`live_load_client for ${server.label} exited with ${code}`)));
  readline.createInterface({ input: client.stdout }).on('line', (line) => {
    const [kind, key, ...fields] = line.split(' ');
    const name = kind === 'round' ? `round ${key}` : kind;
    const value = kind === 'round' ? { first: BigInt(fields[0]), last: BigInt(fields[1]) } : Number(fields[0]);
    if (!waiting.has(name)) arrived.set(name, value);
    else {
      waiting.get(name).resolve(value);
      waiting.delete(name);
    }
  });
  const line = (name) =>
    new Promise((resolve, reject) => {
      if (failed) reject(failed);
      else if (arrived.has(name)) resolve(arrived.get(name));
      else waiting.set(name, { resolve, reject });
    });
  const timed = (promise, what) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${server.label}: ${what} timed out`)), ROUND_TIMEOUT_MS);
      promise.then(
        (value) => {
          clearTimeout(timer);
          resolve(value);
        },
        (error) => {
          clearTimeout(timer);
          reject(error);
        },
      );
    });
  return {
    ready: () => line('ready'),
    round: (k) => timed(line(`round ${k}`), `round ${k}`),
    stop: () =>
      new Promise((resolve) => {
        if (failed) return resolve(); // exited already
        client.removeAllListeners('exit');
        client.once('exit', resolve);
        client.kill('SIGTERM');
      }),
  };
}

const percentile = (sorted, share) => sorted[Math.ceil(share * sorted.length) - 1];

async function compareAt(counters) {
  const servers = [await startOurs(WARM_UP + ROUNDS), await startAnchor(), await startFloor()];
  const sides = servers.map((server) => ({ server, firsts: [], times: [], user: 0, kernel: 0 }));
  try {
    await sleep(500);
    for (const side of sides) side.before = rssKiB(side.server.pid);
    // All at once, so that the sessions of the servers are of an age and
    // their heartbeats fall into the rounds alike.
    for (const side of sides) side.client = startClient(side.server, counters);
    await Promise.all(sides.map((side) => side.client.ready()));
    await sleep(2000);
    for (const side of sides) side.perConnection = ((rssKiB(side.server.pid) - side.before) * 1024) / counters;
    for (let round = 0; round < WARM_UP + ROUNDS; round += 1) {
      for (const side of sides.map((_, i) => sides[(i + round) % sides.length])) {
        const cpuBefore = cpuMs(side.server.pid);
        const emitted = process.hrtime.bigint(); // CLOCK_MONOTONIC, as the client's steady clock
        await side.server.announce(round);
        const { first, last } = await side.client.round(round);
        await sleep(50); // the server's last completions
        const cpuAfter = cpuMs(side.server.pid);
        if (round >= WARM_UP) {
          side.firsts.push(Number(first - emitted) / 1e6);
          side.times.push(Number(last - emitted) / 1e6);
          side.user += cpuAfter.user - cpuBefore.user;
          side.kernel += cpuAfter.kernel - cpuBefore.kernel;
        }
        await sleep(250);
      }
    }
  } finally {
    for (const side of sides) if (side.client) await side.client.stop();
    for (const server of servers) await server.stop();
  }
  const ascending = (a, b) => a - b;
  return sides.map(({ firsts, times, user, kernel, perConnection }) => {
    firsts.sort(ascending);
    times.sort(ascending);
    return {
      perConnection,
      first: percentile(firsts, 0.5),
      median: percentile(times, 0.5),
      p99: percentile(times, 0.99),
      cpu: (user + kernel) / ROUNDS,
      kernel: kernel / ROUNDS,
    };
  });
}

// A ratio with its goal, when it has one.
function judged(ratio, goal) {
  const verdict = goal === undefined ? '' : `<= ${goal.toFixed(2)} ${ratio <= goal ? 'met' : 'NOT met'}`;
  return `${ratio.toFixed(2).padStart(8)}  ${verdict.padEnd(14)}`;
}

function print(counters, [ours, node, floor]) {
  // Goals of ours against the anchor, and against the floor.
  const rows = [
    ['memory per connection, KiB', (r) => r.perConnection / 1024, 0.5],
    ['emit to first counter, median ms', (r) => r.first],
    ['emit to last counter, median ms', (r) => r.median, 1 / 3, 1.3],
    ['emit to last counter, p99 ms', (r) => r.p99, 1 / 3],
    ['server CPU per announcement, ms', (r) => r.cpu, 1 / 3, 1.3],
    ['  of it in the kernel, ms', (r) => r.kernel],
  ];
  for (const [name, figure, nodeGoal, floorGoal] of rows) {
    const figures = [ours, node, floor].map((side) => figure(side).toFixed(2).padStart(9)).join('');
    console.log(
      `${String(counters).padStart(8)}  ${name.padEnd(33)}${figures}  ` +
        `${judged(figure(ours) / figure(node), nodeGoal)}${judged(figure(ours) / figure(floor), floorGoal)}`.trimEnd(),
    );
  }
}

(async () => {
  if (!process.env.VANTORIA_LOAD_CLIENT) throw new Error('VANTORIA_LOAD_CLIENT must name live_load_client');
  if (!process.env.VANTORIA_LIVE_FLOOR) throw new Error('VANTORIA_LIVE_FLOOR must name live_floor');
  const most = descriptorLimit() - DESCRIPTORS_OF_THEIR_OWN;
  console.log(
    `Live channel side by side: vantoria-operator (one I/O thread), Node socket.io@4 and the floor ` +
      `(one send() per counter), each with its own live_load_client; ${ROUNDS} rounds per size after ` +
      `${WARM_UP} warm-up, sides rotating`,
  );
  console.log(`counters  figure${' '.repeat(27)}     ours     node    floor  ours/node goal          ours/floor goal`);
  for (const asked of COUNTERS) {
    const counters = Math.min(asked, most);
    if (counters < asked)
      console.log(`(${asked} counters asked; the descriptor limit of ${descriptorLimit()} allows ${counters})`);
    print(counters, await compareAt(counters));
  }
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
