// A share of the recovery benchmark's terminals, in a process of its own:
// real socket.io-client instances configured as the terminal configures its
// live channel. Driven by recovery_bench.js over IPC; measures only.
const { io } = require('socket.io-client');

const [url, first, count, counters] = process.argv.slice(2).map((value, i) => (i ? Number(value) : value));
const NAMESPACE = '/tweb_socket';
const terminals = [];
let restartedAt = 0;

function terminal(index) {
  const name = `Bench Counter ${index % counters}`;
  const state = { name, socket: null, backAt: 0, recovered: false, messageAt: 0, reported: false };
  state.socket = io(url + NAMESPACE, {
    transports: ['websocket', 'polling'],
    reconnection: true,
    reconnectionAttempts: Infinity,
    reconnectionDelayMax: 5000,
    forceNew: true,
  });
  state.socket.on('connect', () => {
    if (!restartedAt) return;
    state.backAt = Date.now();
    state.recovered = state.socket.recovered;
    report(state);
  });
  state.socket.on('brodcast_counter', (event) => {
    if (!restartedAt || event.message !== `For ${name}`) return;
    state.messageAt = Date.now();
    report(state);
  });
  return state;
}

// A terminal is back once it is connected again and has its own message.
function report(state) {
  if (state.reported || !state.backAt || !state.messageAt) return;
  state.reported = true;
  process.send({ back: { recovered: state.recovered, ms: Math.max(state.backAt, state.messageAt) - restartedAt } });
}

process.on('message', async (command) => {
  if (command.start) {
    for (let i = first; i < first + count; i += 1) terminals.push(terminal(i));
    // Registered once, as the terminal does; the acknowledgement only tells
    // the benchmark that the server has it.
    await Promise.all(
      terminals.map(
        (state) =>
          new Promise((resolve) => {
            state.socket.emit('registerUser', state.name, resolve);
          }),
      ),
    );
    process.send({ ready: count });
  } else if (command.restartedAt) {
    restartedAt = command.restartedAt;
  } else if (command.stop) {
    for (const state of terminals) state.socket.disconnect();
    process.exit(0);
  }
});
