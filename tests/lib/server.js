'use strict';
// Starts the reference operator server on a free loopback port with a
// database of its own, and calls its admin interface.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');
const { startProcess, stopProcess, waitFor } = require('./processes');
const { DIST_DIR } = require('./host');

const PAGE_ORIGIN = 'app://localhost';

// options: demo (boolean), folder (reuse a database across restarts), port
// (the same address across restarts; a free one when omitted), adminToken
// (the same across restarts; a new one when omitted), executable (another
// build of the server), args (more options of the server), database (a
// PostgreSQL URI instead of the folder's SQLite file; instances given the
// same one share it), env (more environment of the server, as for a clock
// it is to read under faketime), adminListen (the back office on a listener
// of its own, at server.adminUrl; the admin paths are then only there).
async function startServer(options = {}) {
    const folder = options.folder || fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-server-'));
    const adminToken = options.adminToken || crypto.randomBytes(24).toString('hex');
    const tokenFile = path.join(folder, 'admin-token');
    fs.writeFileSync(tokenFile, adminToken, { mode: 0o600 });
    // The server keeps its draws in the zone it is given (not the one TZ
    // names); the run's zone is the terminal's too.
    const args = [
        'serve',
        '--listen',
        `127.0.0.1:${options.port || 0}`,
        '--db',
        options.database || path.join(folder, 'operator.db'),
        '--allow-origin',
        PAGE_ORIGIN,
        '--admin-token-file',
        tokenFile,
        '--time-zone',
        process.env.TZ,
    ];
    if (options.adminListen) args.push('--admin-listen', '127.0.0.1:0');
    if (options.demo) args.push('--demo');
    if (options.args) args.push(...options.args);
    const child = startProcess(options.executable || path.join(DIST_DIR, 'vantoria-operator'), args, {
        env: { ...process.env, ...options.env },
    });
    const server = { child, folder, adminToken, stop: () => stopProcess(child) };
    try {
        server.url = await waitFor(
            () => {
                if (child.exitCode !== null || child.signalCode !== null)
                    throw new Error(`server ended early (${child.exitCode ?? child.signalCode}): ${child.output}`);
                const match = child.output.match(/^listening (http:\/\/\S+)$/m);
                return match && match[1];
            },
            { what: 'the server to listen', intervalMs: 10 },
        );
        if (options.adminListen)
            server.adminUrl = await waitFor(() => (child.output.match(/^admin listening (http:\/\/\S+)$/m) || [])[1], {
                what: 'the admin listener',
                intervalMs: 10,
            });
    } catch (error) {
        await server.stop();
        throw error;
    }
    server.port = Number(new URL(server.url).port);
    // POST to an admin path; resolves with the reply body, rejects on failure.
    server.admin = async (adminPath, body = {}) => {
        const response = await fetch((server.adminUrl || server.url) + adminPath, {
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

module.exports = { startServer, PAGE_ORIGIN };
