// Connection churn for the recovery benchmark: terminals that connect,
// register and drop, `parallel` at a time, until the deadline; both
// transports in turn. Prints nothing; reports its cycles over IPC.
const { io } = require('socket.io-client');

const [url, parallel, seconds] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
const deadline = Date.now() + seconds * 1000;
let cycles = 0;
const failures = {};

function once(index) {
  return new Promise((resolve) => {
    const socket = io(`${url}/tweb_socket`, {
      transports: index % 2 ? ['polling'] : ['websocket'],
      reconnection: false,
      forceNew: true,
      timeout: 5000,
    });
    let finished = false;
    const done = (failure) => {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (failure) failures[failure] = (failures[failure] || 0) + 1;
      else cycles += 1;
      socket.disconnect();
      resolve();
    };
    const timer = setTimeout(() => done('no acknowledgement within 10 s'), 10000);
    socket.on('connect_error', (error) => done(`connect error: ${error.message}`));
    socket.on('disconnect', (reason) => done(`dropped: ${reason}`));
    socket.emit('registerUser', `Churn ${index}`, () => done(null));
  });
}

async function lane(lane) {
  for (let i = lane; Date.now() < deadline; i += parallel) await once(i);
}

Promise.all(Array.from({ length: parallel }, (_, i) => lane(i))).then(() => {
  process.send({ cycles, failures });
  process.exit(0);
});
