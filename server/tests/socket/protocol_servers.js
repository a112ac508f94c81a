// The two servers every protocol check runs against: the live channel's
// conformance mode, and Node's reference servers configured the same way
// (the configuration of the protocol's compliance suites).
const { spawn } = require('node:child_process');
const http = require('node:http');
const readline = require('node:readline');

const SETTINGS = { pingInterval: 300, pingTimeout: 200, maxHttpBufferSize: 1e6, cors: { origin: '*' } };

function startOurs(protocol) {
  const binary = process.env.VANTORIA_OPERATOR;
  if (!binary) throw new Error('VANTORIA_OPERATOR must name the server binary');
  const child = spawn(binary, ['conformance', '--listen', '127.0.0.1:0', '--protocol', protocol], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('conformance server did not start')), 10000);
    child.once('exit', (code) => reject(new Error(`conformance server exited with ${code}`)));
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      clearTimeout(timer);
      resolve({
        url: line.replace(/^listening /, ''),
        stop: () =>
          new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once('exit', done);
            child.kill('SIGTERM');
          }),
      });
    });
  });
}

function listen(server, closeAll) {
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        stop: () =>
          new Promise((done) => {
            closeAll();
            server.close(() => done());
            server.closeAllConnections();
          }),
      }),
    ),
  );
}

function startReferenceEngine() {
  const { attach } = require('engine.io');
  const server = http.createServer();
  const engine = attach(server, SETTINGS);
  engine.on('connection', (socket) => socket.on('message', (data) => socket.send(data)));
  return listen(server, () => engine.close());
}

function startReferenceSocket() {
  const { Server } = require('socket.io');
  const server = http.createServer();
  const io = new Server(server, { ...SETTINGS, connectTimeout: 1000 });
  io.of('/').on('connection', (socket) => {
    socket.emit('auth', socket.handshake.auth);
    socket.on('message', (...args) => socket.emit('message-back', ...args));
    socket.on('message-with-ack', (...args) => args.pop()(...args));
  });
  io.of('/custom').on('connection', (socket) => socket.emit('auth', socket.handshake.auth));
  return listen(server, () => io.close());
}

// [name, start] pairs for one protocol.
function protocolServers(protocol) {
  return [
    ['vantoria-operator conformance', () => startOurs(protocol)],
    ['Node reference server', protocol === 'engine.io' ? startReferenceEngine : startReferenceSocket],
  ];
}

module.exports = { protocolServers };
