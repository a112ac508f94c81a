// Live channel benchmark: our server and a Node socket.io@4 anchor, side by
// side, each with N connected WebSocket counters on loopback. Prints server
// memory per connection and the time from the emit until old_result has
// reached the last counter (median of several rounds). Measures only.
// Run through live_bench.sh (raises the descriptor limit).
const { benchCounter } = require('./bench_counter');
const { rssKiB, startOurs, startAnchor } = require('./live_servers');

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const CLIENTS = option('--clients', 10000);
const ROUNDS = option('--rounds', 7);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function counter(url, index, stats) {
  return benchCounter(url, index, (now) => {
    stats.received += 1;
    if (stats.received === CLIENTS) stats.done(now);
  });
}

async function measure(server) {
  const { label, pid } = server;
  await sleep(500);
  const before = rssKiB(pid);
  const stats = { received: 0, done: () => {} };
  const sockets = [];
  for (let i = 0; i < CLIENTS; i += 500) {
    const batch = [];
    for (let j = i; j < Math.min(i + 500, CLIENTS); j += 1) batch.push(counter(server.url, j, stats));
    sockets.push(...(await Promise.all(batch)));
  }
  await sleep(2000);
  const perConnection = ((rssKiB(pid) - before) * 1024) / CLIENTS;
  const times = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    stats.received = 0;
    const reached = new Promise((resolve, reject) => {
      stats.done = resolve;
      setTimeout(() => reject(new Error(`${label}: broadcast did not reach every client`)), 30000);
    });
    const start = performance.now();
    await server.announce(round);
    times.push((await reached) - start);
    await sleep(300);
  }
  for (const ws of sockets) ws.terminate();
  times.sort((a, b) => a - b);
  return { label, perConnection, median: times[Math.floor(times.length / 2)] };
}

(async () => {
  const results = [];
  for (const start of [() => startOurs(ROUNDS), startAnchor]) {
    const server = await start();
    try {
      results.push(await measure(server));
    } finally {
      await server.stop();
    }
  }
  console.log(`${CLIENTS} WebSocket counters, ${ROUNDS} broadcast rounds`);
  for (const r of results)
    console.log(
      `${r.label.padEnd(20)} memory/connection ${(r.perConnection / 1024).toFixed(1).padStart(6)} KiB   ` +
        `old_result to last client (median) ${r.median.toFixed(1).padStart(7)} ms`,
    );
  const [mine, node] = results;
  console.log(
    `ratio memory: ours is ${(mine.perConnection / node.perConnection).toFixed(2)} of Node's (target <= 0.50)`,
  );
  console.log(`ratio broadcast: ours is ${(node.median / mine.median).toFixed(2)}x faster (target >= 3)`);
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
