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
const FAKETIME_LIBRARY = '/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1';

// options: demo (boolean), folder (reuse a database across restarts), port
// (the same address across restarts; a free one when omitted), adminToken
// (the same across restarts; a new one when omitted), executable (another
// build of the server), args (more options of the server), database (a
// PostgreSQL URI instead of the folder's SQLite file; instances given the
// same one share it), env (more environment of the server, as for a clock
// it is to read under faketime), adminListen (the back office on a listener
// of its own, at server.adminUrl; the admin paths are then only there),
// movableClock (the server's wall clock under faketime, read from a file,
// so that server.pastEndOf can move it; its timers keep real time).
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
    const clockFile = path.join(folder, 'faketime.rc');
    if (options.movableClock) fs.writeFileSync(clockFile, '+0');
    const clockEnv = options.movableClock
        ? {
              LD_PRELOAD: FAKETIME_LIBRARY,
              FAKETIME_TIMESTAMP_FILE: clockFile,
              FAKETIME_CACHE_DURATION: '1',
              FAKETIME_DONT_FAKE_MONOTONIC: '1',
          }
        : {};
    const child = startProcess(options.executable || path.join(DIST_DIR, 'vantoria-operator'), args, {
        env: { ...process.env, ...clockEnv, ...options.env },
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
    // The server's own clock, as a time in ms since the epoch.
    const serverNow = async () => {
        const response = await fetch(`${server.adminUrl || server.url}/admin/clock`, {
            headers: { Authorization: `Bearer ${adminToken}` },
        });
        return Date.parse((await response.json()).data.iso8601);
    };
    const moveClock = async seconds => {
        fs.writeFileSync(clockFile, `+${seconds}`);
        await waitFor(async () => Math.abs((await serverNow()) - Date.now() - seconds * 1000) < 1500, {
            what: `the server's clock moved by ${seconds} s`,
            intervalMs: 100,
        });
    };
    // Runs `action` with the server's clock just past the end of `draw` (as
    // /admin/games made it: round_end "HH:mm:ss" of the server's day), as if
    // the draw had ended, then puts the clock back. Results are taken only
    // once a draw has ended.
    server.pastEndOf = async (draw, action) => {
        if (!options.movableClock) throw new Error('the server was started without movableClock');
        const now = new Date(await serverNow());
        const [hours, minutes, seconds] = draw.round_end.split(':').map(Number);
        const end = new Date(now.getFullYear(), now.getMonth(), now.getDate(), hours, minutes, seconds);
        const shift = Math.ceil((end.getTime() - now.getTime()) / 1000) + 2;
        if (shift <= 0) return action();
        await moveClock(shift);
        try {
            return await action();
        } finally {
            await moveClock(0);
        }
    };
    return server;
}

module.exports = { startServer, PAGE_ORIGIN, FAKETIME_LIBRARY };
