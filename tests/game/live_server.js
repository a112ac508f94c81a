'use strict';
// The reference server on a port of the test's choosing, so that it can be
// stopped and started again at the same address with the same database (the
// shared helper always takes a new port).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');
const { startProcess, stopProcess, waitFor, freePort } = require('../lib/processes');
const { DIST_DIR } = require('../lib/host');
const { PAGE_ORIGIN } = require('../lib/server');

async function startServerAt({ folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-live-')), port } = {}) {
    port = port || await freePort();
    const adminToken = crypto.randomBytes(24).toString('hex');
    const tokenFile = path.join(folder, 'admin-token');
    fs.writeFileSync(tokenFile, adminToken, { mode: 0o600 });
    const child = startProcess(path.join(DIST_DIR, 'vantoria-operator'), ['serve', '--listen', `127.0.0.1:${port}`,
        '--db', path.join(folder, 'operator.db'), '--allow-origin', PAGE_ORIGIN, '--admin-token-file', tokenFile]);
    const server = { child, folder, port, stop: () => stopProcess(child) };
    try {
        server.url = await waitFor(() => {
            if (child.exitCode !== null) throw new Error(`server ended early (${child.exitCode}): ${child.output}`);
            const match = child.output.match(/^listening (http:\/\/\S+)$/m);
            return match && match[1];
        }, { what: 'the server to listen' });
    } catch (error) {
        await server.stop();
        throw error;
    }
    server.admin = async (adminPath, body = {}) => {
        const response = await fetch(server.url + adminPath, {
            method: 'POST',
            headers: { Authorization: `Bearer ${adminToken}`, 'Content-Type': 'application/json' },
            body: JSON.stringify(body),
        });
        const reply = await response.json();
        if (!response.ok) throw new Error(`${adminPath}: ${response.status} ${reply.message}`);
        return reply;
    };
    return server;
}

module.exports = { startServerAt };
