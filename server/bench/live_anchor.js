// The anchor of the live benchmark: a Node socket.io@4 server doing the same
// job as ours (namespace /tweb_socket, registerUser, old_result to every
// counter on an HTTP trigger). Prints "listening http://HOST:PORT".
const http = require('node:http');
const { Server } = require('socket.io');

const server = http.createServer((request, response) => {
  if (request.method === 'POST' && request.url === '/emit') {
    // The same payload as ours for the bench's market.
    counters.emit('old_result', {
      result: { triple: '370', single: '0', jodi: '-1', triple2: '' },
      time: '03:15 PM',
      market_id: 1,
      market_name: 'Bench',
    });
    response.writeHead(200).end('{"success":true}');
    return;
  }
  response.writeHead(404).end();
});
const io = new Server(server, { cors: { origin: 'app://localhost' } });
const counters = io.of('/tweb_socket');
counters.on('connection', (socket) => {
  socket.on('registerUser', (name) => {
    socket.data.counter = name;
  });
});
server.listen(0, '127.0.0.1', () => console.log(`listening http://127.0.0.1:${server.address().port}`));
