'use strict';
// The books of a SQLite store as the drills audit them (drill.js), read
// with the sqlite3 tool: read-only, WAL included, as the next server to
// start on the file will find them.
const { execFile } = require('node:child_process');

const SQLITE3 = process.env.SQLITE3 || 'sqlite3';

const SNAPSHOT_SQL = `SELECT json_object(
  'quick_check', (SELECT group_concat(quick_check) FROM pragma_quick_check),
  'counters', (SELECT json_group_array(json_object('id', id, 'username', username, 'balance', balance,
      'commission', commission)) FROM counters),
  'mobile_users', (SELECT json_group_array(json_object('id', id, 'counter_id', counter_id, 'username', username,
      'balance', balance)) FROM mobile_users),
  'tickets', (SELECT json_group_array(json_object('id', id, 'counter_id', counter_id, 'amount', amount,
      'commission', commission, 'place', place, 'win_amount', win_amount, 'claimed_date', claimed_date,
      'mobile_user_id', mobile_user_id)) FROM tickets),
  'ticket_draws', (SELECT json_group_array(json_array(ticket_id, game_id)) FROM ticket_draws),
  'declared', (SELECT json_group_array(game_id) FROM results WHERE jodi <> '-1'),
  'ledger', (SELECT json_group_array(json_array(account, account_id, delta, kind, remark)) FROM ledger),
  'transfers', (SELECT json_group_array(json_object('counter_id', counter_id, 'party', party, 'sender', sender,
      'receiver', receiver, 'amount', amount, 'remarks', remarks, 'status', status)) FROM transfers))`;

// Runs `sql` on the file, read-only; resolves with sqlite3's output.
function query(file, sql) {
  return new Promise((resolve, reject) => {
    execFile(SQLITE3, ['-readonly', file, sql], { maxBuffer: 512 * 1024 * 1024 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`sqlite3 failed: ${stderr || error.message}`));
      else resolve(stdout);
    });
  });
}

const readDatabase = async (file) => JSON.parse(await query(file, SNAPSHOT_SQL));

// The whole file checked, every page and index ("ok" when sound).
const integrityCheck = async (file) => (await query(file, 'PRAGMA integrity_check')).trim();

module.exports = { readDatabase, integrityCheck };
