'use strict';
// A throwaway PostgreSQL cluster for a test (tools/throwaway-postgres.sh):
// reached only through a Unix socket in a folder of its own, removed at
// the end. Each test makes the databases it needs.
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');
const { execFile } = require('node:child_process');

const SCRIPT = path.resolve(__dirname, '../../tools/throwaway-postgres.sh');
const PSQL = process.env.PSQL || 'psql';

function run(command, args, options = {}) {
    return new Promise((resolve, reject) => {
        execFile(command, args, { maxBuffer: 512 * 1024 * 1024, ...options }, (error, stdout, stderr) => {
            if (error) reject(new Error(`${path.basename(command)} ${args[0]}: ${stderr || error.message}`));
            else resolve(stdout);
        });
    });
}

// Resolves with { folder, uri, createDatabase(name), psql(uri, sql), stop() };
// `settings`: the server's settings as NAME=VALUE.
async function startPostgres(settings = []) {
    // Not made by mkdtemp: the cluster's owner (postgres, under root) must
    // reach it, and the script makes it with the right owner.
    const folder = path.join(os.tmpdir(), `vantoria-pg-${crypto.randomBytes(6).toString('hex')}`);
    const uri = (await run('bash', [SCRIPT, 'start', folder, ...settings])).trim();
    const cluster = {
        folder,
        uri, // the maintenance database
        // The URI of a new, empty database.
        async createDatabase(name) {
            await cluster.psql(uri, `CREATE DATABASE ${name}`);
            return `postgresql://vantoria@/${name}?host=${folder}`;
        },
        // Runs `sql` and resolves with psql's unaligned, tuples-only output.
        psql(databaseUri, sql) {
            return run(PSQL, ['-X', '-q', '-A', '-t', '-v', 'ON_ERROR_STOP=1', '-d', databaseUri, '-c', sql]);
        },
        stop: () => run('bash', [SCRIPT, 'stop', folder]),
    };
    return cluster;
}

module.exports = { startPostgres };
