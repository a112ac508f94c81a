// Raw Engine.IO exchanges, the way the protocol's compliance suites speak:
// fetch for polling, a bare WebSocket for the rest.
const WebSocket = require('ws');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A WebSocket whose messages are read in order: text as strings, binary as
// Buffers; `closed` settles when the server closes it.
function openSocket(url) {
  const socket = new WebSocket(url.replace(/^http/, 'ws'));
  const queue = [];
  const waiting = [];
  socket.on('message', (data, isBinary) => {
    const message = isBinary ? Buffer.from(data) : data.toString();
    if (waiting.length) waiting.shift()(message);
    else queue.push(message);
  });
  socket.on('error', () => {});
  const closed = new Promise((resolve) => socket.on('close', resolve));
  const opened = new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('close', reject);
  });
  opened.catch(() => {}); // a refused connection is awaited through `closed`
  return {
    socket,
    closed,
    opened,
    send: (data) => socket.send(data),
    next(ms = 2000) {
      if (queue.length) return Promise.resolve(queue.shift());
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no message within ${ms} ms`)), ms);
        waiting.push((message) => {
          clearTimeout(timer);
          resolve(message);
        });
      });
    },
    // The next `count` messages other than pings.
    async packets(count) {
      const packets = [];
      while (packets.length < count) {
        const message = await this.next();
        if (message !== '2') packets.push(message);
      }
      return packets;
    },
    close: () => socket.close(),
  };
}

// Resolves when `socket` is closed by the server, or fails after `ms`.
function closedWithin(connection, ms = 2000) {
  return Promise.race([
    connection.closed,
    sleep(ms).then(() => {
      throw new Error(`still open after ${ms} ms`);
    }),
  ]);
}

module.exports = { openSocket, closedWithin, sleep };
