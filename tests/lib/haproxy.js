'use strict';
// HAProxy in front of server instances, for tests: the operators' template
// (server/deploy/haproxy.cfg) with its listening address and its instances
// replaced, and an admin socket added to read the instances' states, run in
// the foreground as a child process on a free loopback port.
const fs = require('node:fs');
const os = require('node:os');
const net = require('node:net');
const path = require('node:path');
const { freePort, startProcess, stopProcess, waitFor } = require('./processes');

const HAPROXY = process.env.HAPROXY || '/usr/sbin/haproxy';
const TEMPLATE = path.resolve(__dirname, '../../server/deploy/haproxy.cfg');

// The template with `bind` on `port` and one `server` line per backend
// ({ name, port }) in every backend section, and connections bounded by
// what a test's descriptor limit allows.
function configurationFor(template, port, backends, adminSocket) {
    const lines = [];
    for (const line of template.split('\n')) {
        if (/^\s+bind\s/.test(line)) lines.push(`    bind 127.0.0.1:${port}`);
        else if (/^\s+maxconn\s/.test(line)) lines.push('    maxconn 4000');
        else if (/^\s+server\s/.test(line)) {
            // The first server line of a section stands for all of them.
            if (!/^\s+server\s/.test(lines[lines.length - 1] || ''))
                for (const backend of backends) lines.push(`    server ${backend.name} 127.0.0.1:${backend.port}`);
        } else lines.push(line);
        if (/^global\b/.test(line)) lines.push(`    stats socket ${adminSocket} level admin`);
    }
    return lines.join('\n');
}

// One command on the admin socket; resolves with the answer's text.
function adminCommand(socketPath, command) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(socketPath);
        let answer = '';
        socket.setEncoding('utf8');
        socket.on('connect', () => socket.end(`${command}\n`));
        socket.on('data', chunk => {
            answer += chunk;
        });
        socket.on('end', () => resolve(answer));
        socket.on('error', reject);
    });
}

// backends: [{ name, port }]. Resolves once the proxy answers on its port;
// with `waitUp` (default true) also once every backend passed its check.
async function startHaproxy(backends, { waitUp = true } = {}) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-haproxy-'));
    const port = await freePort();
    const adminSocket = path.join(folder, 'admin.sock');
    const configFile = path.join(folder, 'haproxy.cfg');
    fs.writeFileSync(configFile, configurationFor(fs.readFileSync(TEMPLATE, 'utf8'), port, backends, adminSocket));
    const child = startProcess(HAPROXY, ['-f', configFile, '-db']);
    const proxy = {
        child,
        port,
        url: `http://127.0.0.1:${port}`,
        configFile,
        // { "instances/a": "UP", ... } as the proxy sees its servers now.
        async serverStates() {
            const csv = await adminCommand(adminSocket, 'show stat');
            const states = {};
            for (const row of csv.split('\n').slice(1)) {
                const [backend, server, ...fields] = row.split(',');
                if (server && server !== 'BACKEND' && server !== 'FRONTEND')
                    states[`${backend}/${server}`] = fields[15];
            }
            return states;
        },
        // Waits until every server line of `name` is in `state` ("UP", "DOWN").
        async waitForServer(name, state, timeoutMs = 20000) {
            await waitFor(
                async () => {
                    const states = await proxy.serverStates();
                    const mine = Object.entries(states).filter(([key]) => key.endsWith(`/${name}`));
                    return mine.length > 0 && mine.every(([, value]) => value === state);
                },
                { timeoutMs, what: `HAProxy to see ${name} ${state}` },
            );
        },
        async stop() {
            await stopProcess(child);
            fs.rmSync(folder, { recursive: true, force: true });
        },
    };
    try {
        await waitFor(
            async () => {
                if (child.exitCode !== null || child.signalCode !== null)
                    throw new Error(`haproxy ended early (${child.exitCode ?? child.signalCode}): ${child.output}`);
                try {
                    await adminCommand(adminSocket, 'show info');
                    return await new Promise(resolve => {
                        const socket = net.connect(port, '127.0.0.1', () => resolve(socket.end() && true));
                        socket.on('error', () => resolve(false));
                    });
                } catch {
                    return false;
                }
            },
            { what: 'haproxy to listen' },
        );
        if (waitUp) for (const backend of backends) await proxy.waitForServer(backend.name, 'UP');
    } catch (error) {
        await proxy.stop();
        throw error;
    }
    return proxy;
}

module.exports = { startHaproxy, configurationFor };
