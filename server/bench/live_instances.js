// Live channel across server instances: the time for an announcement (a
// declared result) to reach every counter, with the counters on one
// instance on SQLite, one instance on PostgreSQL, and two instances on one
// PostgreSQL database with half of the counters on each. The result is
// always declared on the first instance; the second hears of it through
// PostgreSQL (the event journaled, NOTIFY, its listener reading the event).
// Each counter connects straight to its instance (no balancer in between).
// The sides run one after another, each with a fresh store; PostgreSQL is
// a throwaway cluster of the run (tools/throwaway-postgres.sh), removed at
// the end. Measures and prints only. Run through live_instances.sh (raises
// the descriptor limit).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { benchCounter } = require('./bench_counter');
const { startInstances } = require('./live_servers');

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const COUNTERS = option('--counters', 10000);
const ROUNDS = option('--rounds', 10);
const CLUSTER_SCRIPT = path.join(__dirname, '..', '..', 'tools', 'throwaway-postgres.sh');
// Sized as the road benchmark sizes its cluster; durability as PostgreSQL
// ships it (fsync, synchronous_commit on).
const CLUSTER_SETTINGS = ['shared_buffers=1GB', 'max_wal_size=4GB', 'checkpoint_timeout=30min'];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// utime + stime (and, with children, cutime + cstime) of a process, in
// seconds; 0 once it has gone.
function cpuSeconds(pid, { withChildren = false } = {}) {
  let text;
  try {
    text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  } catch {
    return { parent: -1, seconds: 0 };
  }
  // Fields after the name in parentheses, which may hold spaces: state is
  // the 3rd field of the stat file, ppid the 4th, utime the 14th.
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  const at = (n) => Number(fields[n - 3]);
  const ticks = at(14) + at(15) + (withChildren ? at(16) + at(17) : 0);
  // /proc counts in USER_HZ, 100 a second on Linux.
  return { parent: at(4), seconds: ticks / 100 };
}

// Every process of the cluster, those that ended included.
function clusterCpuSeconds(postmaster) {
  let total = cpuSeconds(postmaster, { withChildren: true }).seconds;
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const child = cpuSeconds(Number(name));
    if (child.parent === postmaster) total += child.seconds;
  }
  return total;
}

function startCluster() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-live-instances-'));
  // The cluster's own user (under root: postgres) must reach its folder.
  fs.chmodSync(folder, 0o755);
  const dir = path.join(folder, 'postgres');
  const uri = execFileSync('bash', [CLUSTER_SCRIPT, 'start', dir, ...CLUSTER_SETTINGS], { encoding: 'utf8' }).trim();
  const postmaster = Number(fs.readFileSync(path.join(dir, 'data', 'postmaster.pid'), 'utf8').split('\n')[0]);
  const version = execFileSync('psql', [uri, '-Atc', 'SHOW server_version'], { encoding: 'utf8' }).trim();
  return {
    version,
    postmaster,
    createDatabase: (name) => {
      execFileSync('psql', [uri, '-qc', `CREATE DATABASE ${name}`]);
      return uri.replace('/postgres?', `/${name}?`);
    },
    stop: () => {
      execFileSync('bash', [CLUSTER_SCRIPT, 'stop', dir]);
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

function counter(url, index, tally) {
  return benchCounter(url, index, (now) => tally.arrived(now));
}

// Which of `count` instances the counter at `index` talks to: the first
// half of the counters to the first of two.
const instanceOf = (index, count) => Math.floor((index * count) / COUNTERS);

const median = (sorted) => sorted[Math.floor(sorted.length / 2)];

async function measure(server, postmaster) {
  const count = server.instances.length;
  const tallies = server.instances.map(() => ({ received: 0, first: 0, last: 0, arrived: () => {} }));
  let pending = 0;
  let reachedAll = () => {};
  for (const tally of tallies)
    tally.arrived = (now) => {
      if (tally.received === 0) tally.first = now;
      tally.received += 1;
      tally.last = now;
      pending -= 1;
      if (pending === 0) reachedAll();
    };
  const sockets = [];
  const connecting = performance.now();
  for (let i = 0; i < COUNTERS; i += 500) {
    const batch = [];
    for (let j = i; j < Math.min(i + 500, COUNTERS); j += 1) {
      const instance = instanceOf(j, count);
      batch.push(counter(server.instances[instance].url, j, tallies[instance]));
    }
    sockets.push(...(await Promise.all(batch)));
  }
  // Each session is journaled when it opens: on PostgreSQL a commit, and so
  // an fsync, per counter.
  const connectSeconds = (performance.now() - connecting) / 1000;
  await sleep(2000);
  const rounds = [];
  let cpuBefore = 0;
  let postgresBefore = 0;
  // Round 0 warms up and is left out.
  for (let round = 0; round <= ROUNDS; round += 1) {
    if (round === 1) {
      cpuBefore = server.instances.reduce((sum, { pid }) => sum + cpuSeconds(pid).seconds, 0);
      postgresBefore = postmaster ? clusterCpuSeconds(postmaster) : 0;
    }
    for (const tally of tallies) tally.received = 0;
    pending = COUNTERS;
    const reached = new Promise((resolve, reject) => {
      reachedAll = resolve;
      setTimeout(() => reject(new Error(`${server.label}: the announcement did not reach every counter`)), 30000);
    });
    const start = performance.now();
    await server.announce(round);
    await reached;
    if (round > 0)
      rounds.push({
        first: Math.min(...tallies.map((t) => t.first)) - start,
        lastEach: tallies.map((t) => t.last - start),
        last: Math.max(...tallies.map((t) => t.last)) - start,
      });
    await sleep(300);
  }
  const serverCpu = server.instances.reduce((sum, { pid }) => sum + cpuSeconds(pid).seconds, 0) - cpuBefore;
  const postgresCpu = postmaster ? clusterCpuSeconds(postmaster) - postgresBefore : null;
  for (const ws of sockets) ws.terminate();
  const sorted = (pick) => rounds.map(pick).sort((a, b) => a - b);
  return {
    label: server.label,
    perInstance: Math.round(COUNTERS / count),
    connectSeconds,
    first: median(sorted((r) => r.first)),
    lastEach: tallies.map((_, i) => ({
      median: median(sorted((r) => r.lastEach[i])),
      max: Math.max(...sorted((r) => r.lastEach[i])),
    })),
    last: { median: median(sorted((r) => r.last)), max: Math.max(...sorted((r) => r.last)) },
    serverCpu: (1000 * serverCpu) / ROUNDS,
    postgresCpu: postgresCpu === null ? null : (1000 * postgresCpu) / ROUNDS,
  };
}

(async () => {
  const cluster = startCluster();
  console.log(
    `PostgreSQL ${cluster.version}, a throwaway cluster of this run; ${CLUSTER_SETTINGS.join(' ')}, ` +
      'synchronous_commit and fsync on (as shipped)',
  );
  console.log(
    `${COUNTERS} WebSocket counters in this one Node process, ${ROUNDS} rounds after one warm-up; ` +
      'each server instance with one I/O thread; the result is declared on instance 1; ' +
      'each counter talks straight to its instance (no balancer)',
  );
  const sides = [
    { label: 'sqlite', start: () => startInstances(ROUNDS + 1, { label: 'sqlite' }) },
    {
      label: 'postgres',
      start: () => startInstances(ROUNDS + 1, { label: 'postgres', database: cluster.createDatabase('live_one') }),
    },
    {
      label: 'postgres-2',
      start: () =>
        startInstances(ROUNDS + 1, { label: 'postgres-2', database: cluster.createDatabase('live_two'), count: 2 }),
    },
  ];
  const results = [];
  try {
    for (const side of sides) {
      const server = await side.start();
      try {
        results.push(await measure(server, side.label === 'sqlite' ? null : cluster.postmaster));
      } finally {
        await server.stop();
      }
    }
  } finally {
    cluster.stop();
  }
  const ms = (value) => value.toFixed(1).padStart(8);
  console.log('declared result to counters, ms (median of the rounds; max in parentheses):');
  console.log(
    `${'side'.padEnd(12)}${'counters/inst'.padStart(14)}${'first'.padStart(9)}` +
      `${'last on 1'.padStart(20)}${'last on 2'.padStart(20)}${'last of all'.padStart(20)}` +
      `${'server CPU'.padStart(12)}${'pg CPU'.padStart(9)}  (ms per announcement)`,
  );
  for (const r of results) {
    const each = (i) => (r.lastEach[i] ? `${ms(r.lastEach[i].median)} (${ms(r.lastEach[i].max)})` : '-'.padStart(19));
    console.log(
      `${r.label.padEnd(12)}${String(r.perInstance).padStart(14)}${ms(r.first)} ` +
        `${each(0)} ${each(1)} ${ms(r.last.median)} (${ms(r.last.max)})` +
        `${r.serverCpu.toFixed(1).padStart(12)}${r.postgresCpu === null ? '-'.padStart(9) : r.postgresCpu.toFixed(1).padStart(9)}`,
    );
  }
  for (const r of results)
    console.log(
      `${r.label}: ${COUNTERS} counters connected and joined in ${r.connectSeconds.toFixed(1)} s, 500 at a time ` +
        `(${((1000 * r.connectSeconds) / COUNTERS).toFixed(2)} ms each)`,
    );
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
