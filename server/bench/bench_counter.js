'use strict';
// A minimal counter for the live benchmarks: joins the namespace over a
// WebSocket, registers, answers pings and calls `onResult(now)` when an
// old_result arrives. Resolves with the socket once registered.
const WebSocket = require('ws');

const SOURCE_ADDRESSES = 4; // 127.0.0.1-4: plenty of ephemeral ports

function benchCounter(url, index, onResult) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`${url.replace('http', 'ws')}/socket.io/?EIO=4&transport=websocket`, {
      perMessageDeflate: false,
      localAddress: `127.0.0.${1 + (index % SOURCE_ADDRESSES)}`,
    });
    ws.on('error', reject);
    ws.on('message', (data) => {
      const text = data.toString();
      if (text === '2') ws.send('3');
      else if (text[0] === '0') ws.send('40/tweb_socket,');
      else if (text.startsWith('40/tweb_socket,')) {
        ws.send('42/tweb_socket,["registerUser","Bench Counter"]');
        resolve(ws);
      } else if (text.includes('"old_result"')) onResult(performance.now());
    });
  });
}

module.exports = { benchCounter };
