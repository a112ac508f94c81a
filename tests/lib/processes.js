'use strict';
// Child processes of the tests: started in a group of their own so that a
// stop reaches their helpers too, stopped with SIGTERM first.
const { spawn } = require('node:child_process');
const net = require('node:net');

// The suites make draws minutes around "now", which the server requires to
// lie within its today; run near midnight they would cross it. Every process
// of a run (the suite itself, the server, the terminal) takes a zone in which
// it is about noon, as the server's own suite does.
function zoneWhereItIsAboutNoon() {
    const hoursAhead = 12 - new Date().getUTCHours();
    if (hoursAhead === 0) return 'Etc/GMT';
    return hoursAhead > 0 ? `Etc/GMT-${hoursAhead}` : `Etc/GMT+${-hoursAhead}`; // Etc/ zones count westwards
}
process.env.TZ = zoneWhereItIsAboutNoon();

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.unref();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

function startProcess(command, args, options = {}) {
    const child = spawn(command, args, { detached: true, stdio: ['ignore', 'pipe', 'pipe'], ...options });
    child.output = '';
    for (const stream of [child.stdout, child.stderr]) {
        if (stream)
            stream.on('data', chunk => {
                child.output += chunk;
            });
    }
    child.exited = new Promise(resolve => child.once('exit', (code, signal) => resolve({ code, signal })));
    return child;
}

// Sends SIGTERM to the process group, then SIGKILL if it has not ended in
// time; resolves with how the leader ended.
async function stopProcess(child, graceMs = 10000) {
    if (child.exitCode !== null || child.signalCode !== null) return child.exited;
    const signalGroup = signal => {
        try {
            process.kill(-child.pid, signal);
        } catch {
            /* already gone */
        }
    };
    signalGroup('SIGTERM');
    const timer = setTimeout(() => signalGroup('SIGKILL'), graceMs);
    const ended = await child.exited;
    clearTimeout(timer);
    signalGroup('SIGKILL'); // helpers left behind by the leader
    return ended;
}

async function waitFor(check, { timeoutMs = 20000, intervalMs = 50, what = 'condition' } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        const value = await check();
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await new Promise(resolve => setTimeout(resolve, intervalMs));
    }
}

module.exports = { freePort, startProcess, stopProcess, waitFor };
