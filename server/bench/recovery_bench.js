// Live sessions through a server restart, and memory through connection
// churn. N real socket.io-client terminals in a few processes are connected
// and registered; the server is stopped and started again on the same port
// and database, and a message goes to each counter alone (COUNTERS
// counters, each on several terminals). Each terminal is
// back once it has reconnected (recovering its session, so its counter) and
// has its message; the figures are times from the stop. Then terminals
// connect, register and drop for a while, and the server's memory is read
// before and after. Measures only; run through recovery_bench.sh.
const { fork, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const TERMINALS = option('--terminals', 1000);
const CHURN_SECONDS = option('--churn-seconds', 600);
const PROCESSES = 4;
const COUNTERS = 50;
const CHURN_PARALLEL = 20;
const TOKEN = 'bench-admin-token';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

function startServer(folder, port) {
  const child = spawn(
    process.env.VANTORIA_OPERATOR,
    [
      'serve',
      '--listen',
      `127.0.0.1:${port}`,
      '--db',
      path.join(folder, 'operator.db'),
      '--admin-token-file',
      path.join(folder, 'token'),
      '--live-sessions-per-address',
      '100000',
      '--connections-per-address',
      '100000',
    ],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const url = line.split(' ')[1];
      resolve({ child, url, port: Number(new URL(url).port) });
    });
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    server.child.once('exit', resolve);
    server.child.kill('SIGTERM');
  });
}

async function post(url, body) {
  const reply = await fetch(url, {
    method: 'POST',
    headers: { Authorization: `Bearer ${TOKEN}` },
    body: JSON.stringify(body),
  });
  if (reply.status !== 200) throw new Error(`${url}: ${reply.status}`);
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];

async function restart(folder, server, workers) {
  const back = [];
  const allBack = new Promise((resolve) => {
    for (const worker of workers)
      worker.on('message', (message) => {
        if (!message.back) return;
        back.push(message.back);
        if (back.length === TERMINALS) resolve();
      });
  });
  const stoppedAt = Date.now();
  for (const worker of workers) worker.send({ restartedAt: stoppedAt });
  await stopServer(server);
  const restarted = await startServer(folder, server.port);
  const listeningAfter = Date.now() - stoppedAt;
  for (let i = 0; i < COUNTERS; i += 1)
    await post(`${restarted.url}/admin/messages`, { message: `For Bench Counter ${i}`, username: `bench${i}` });
  const timeout = sleep(30000).then(() => 'timeout');
  const outcome = await Promise.race([allBack, timeout]);
  const times = back.map((b) => b.ms).sort((a, b) => a - b);
  console.log(`restart: server listening again ${listeningAfter} ms after the stop`);
  console.log(
    `terminals back (reconnected, own message received): ${back.length} of ${TERMINALS}` +
      `${outcome === 'timeout' ? ' (gave up after 30 s)' : ''}; sessions recovered ${back.filter((b) => b.recovered).length}`,
  );
  if (times.length)
    console.log(
      `time from the stop: median ${percentile(times, 0.5)} ms, p99 ${percentile(times, 0.99)} ms, ` +
        `last ${times.at(-1)} ms (target: every terminal within 6000 ms)`,
    );
  return restarted;
}

async function churn(server) {
  await sleep(3000);
  const before = rssKiB(server.child.pid);
  const churner = fork(path.join(__dirname, 'churn_terminals.js'), [
    server.url,
    String(CHURN_PARALLEL),
    String(CHURN_SECONDS),
  ]);
  const samples = [];
  const sampler = setInterval(
    () => samples.push((rssKiB(server.child.pid) / 1024).toFixed(1)),
    (CHURN_SECONDS * 1000) / 10,
  );
  const { cycles, failures } = await new Promise((resolve) => churner.once('message', resolve));
  clearInterval(sampler);
  await sleep(5000);
  const after = rssKiB(server.child.pid);
  const failed =
    Object.entries(failures)
      .map(([why, n]) => `${n} ${why}`)
      .join(', ') || 'none failed';
  console.log(
    `churn: ${CHURN_SECONDS} s, ${cycles} connect-register-drop cycles (${failed}), ` +
      `${CHURN_PARALLEL} at a time, beside ${TERMINALS} connected terminals`,
  );
  console.log(
    `server memory (RSS): before ${(before / 1024).toFixed(1)} MiB, after ${(after / 1024).toFixed(1)} MiB, ` +
      `${(((after - before) / before) * 100).toFixed(1)} % (target: within 10 %); during: ${samples.join(' ')} MiB`,
  );
}

(async () => {
  if (!process.env.VANTORIA_OPERATOR) throw new Error('VANTORIA_OPERATOR must name the server binary');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-recovery-bench-'));
  fs.writeFileSync(path.join(folder, 'token'), TOKEN);
  let server = await startServer(folder, 0);
  const workers = [];
  try {
    for (let i = 0; i < COUNTERS; i += 1)
      await post(`${server.url}/admin/counters`, {
        username: `bench${i}`,
        name: `Bench Counter ${i}`,
        password: 'bench-password',
      });
    const share = Math.ceil(TERMINALS / PROCESSES);
    for (let first = 0; first < TERMINALS; first += share)
      workers.push(
        fork(path.join(__dirname, 'recovery_terminals.js'), [
          server.url,
          String(first),
          String(Math.min(share, TERMINALS - first)),
          String(COUNTERS),
        ]),
      );
    await Promise.all(
      workers.map((worker) => {
        const ready = new Promise((resolve) => worker.once('message', resolve));
        worker.send({ start: true });
        return ready;
      }),
    );
    console.log(
      `${TERMINALS} terminals of ${COUNTERS} counters connected and registered, in ${workers.length} processes`,
    );
    server = await restart(folder, server, workers);
    await churn(server);
  } finally {
    for (const worker of workers) worker.send({ stop: true });
    await stopServer(server).catch(() => {});
    fs.rmSync(folder, { recursive: true, force: true });
  }
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
