'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, makeUserHome, waitForPage } = require('../lib/host');

const FIXTURE_HOST = process.env.VANTORIA_FIXTURE_HOST;
const START_PAGE = 'app://localhost/index.html';
const ADDRESS = 'sqlite:mydatabase.db';

const INSERT = 'INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES ($1, $2, $3, $4, $5);';

describe('SQL service through the bridge', () => {
    let host;
    let user;
    before(async () => {
        user = makeUserHome();
        host = await startHost({ executable: FIXTURE_HOST, user });
        await waitForPage(host.page, START_PAGE);
    });
    after(() => host && host.stop());

    test('the first load creates the folder, the file, every table and the migration records', async () => {
        const file = path.join(user.appConfig, 'mydatabase.db');
        assert.equal(fs.existsSync(file), false, 'nothing is opened at start-up');
        const outcome = await host.page.evaluate(async address => {
            const db = await __HOST__.sql.load(address);
            return {
                path: db.path,
                tables: await db.select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"),
                records: await db.select('SELECT version, description, success FROM _migrations ORDER BY version;'),
            };
        }, ADDRESS);
        assert.ok(fs.existsSync(file));
        assert.equal(outcome.path, ADDRESS);
        assert.deepEqual(
            outcome.tables.map(row => row.name),
            ['_migrations', 'charts', 'pending_motors', 'sqlite_sequence', 'tickets', 'unsettled_placements'],
        );
        assert.deepEqual(outcome.records, [
            { version: 1, description: 'create_initial_tables', success: 1 },
            { version: 2, description: 'create_unsettled_placements', success: 1 },
            { version: 3, description: 'create_pending_motors', success: 1 },
        ]);
    });

    test('values map as the pages expect: numbers as REAL, results by column name', async () => {
        const outcome = await host.page.evaluate(
            async (address, insert) => {
                const db = await __HOST__.sql.load(address);
                await db.execute('DELETE FROM charts;');
                const inserted = await db.execute(insert, ['full_chart', '128', 10, '0', '0']);
                await db.execute(insert, ['full_chart', '129', 2.5, '0', '0']);
                return {
                    inserted,
                    total: await db.select('SELECT SUM(b_amount) as total FROM charts;'),
                    rows: await db.select('SELECT b_number, b_amount FROM charts ORDER BY id;'),
                    empty: await db.select('SELECT SUM(b_amount) as total FROM charts WHERE chart_name = ?;', ['none']),
                };
            },
            ADDRESS,
            INSERT,
        );
        assert.equal(outcome.inserted.rowsAffected, 1);
        assert.equal(typeof outcome.inserted.lastInsertId, 'number');
        assert.deepEqual(outcome.total, [{ total: 12.5 }]);
        assert.deepEqual(outcome.rows, [
            { b_number: '128', b_amount: '10.0' },
            { b_number: '129', b_amount: '2.5' },
        ]);
        assert.deepEqual(outcome.empty, [{ total: null }]);
    });

    test('failures reject with the database text; bad addresses are refused', async () => {
        const outcome = await host.page.evaluate(
            async (address, insert) => {
                const db = await __HOST__.sql.load(address);
                const failure = promise =>
                    promise.then(
                        () => null,
                        error => error,
                    );
                await db.execute('DELETE FROM charts;');
                await db.execute(insert, ['full_chart', '128', 10, '0', '0']);
                return {
                    duplicate: await failure(db.execute(insert, ['full_chart', '128', 10, '0', '0'])),
                    syntax: await failure(db.select('SELEC 1')),
                    climbing: await failure(__HOST__.sql.load('sqlite:../escape.db')),
                    absolute: await failure(__HOST__.sql.load('sqlite:/tmp/escape.db')),
                    notLoaded: await failure(new __HOST__.sql('sqlite:other.db').select('SELECT 1')),
                };
            },
            ADDRESS,
            INSERT,
        );
        assert.equal(
            outcome.duplicate,
            'UNIQUE constraint failed: charts.chart_name, charts.b_number, charts.lead_no, charts.sub_chart',
        );
        assert.match(outcome.syntax, /syntax error/);
        for (const refused of [outcome.climbing, outcome.absolute, outcome.notLoaded])
            assert.equal(typeof refused, 'string');
        assert.equal(fs.existsSync(path.join(user.configHome, 'escape.db')), false);
    });

    test('every connection commits durably: a write-ahead log synced at each commit', async () => {
        const pragmas = await host.page.evaluate(async () => {
            const found = [];
            for (const address of ['sqlite:mydatabase.db', 'sqlite:second.db']) {
                const db = await __HOST__.sql.load(address);
                found.push([
                    (await db.select('PRAGMA journal_mode;'))[0].journal_mode,
                    (await db.select('PRAGMA synchronous;'))[0].synchronous,
                ]);
            }
            return found;
        });
        assert.deepEqual(pragmas, [
            ['wal', 2],
            ['wal', 2],
        ]);
    });

    test('a batch applies all or nothing: a failing entry leaves nothing behind and rejects', async () => {
        const clear = ['DELETE FROM charts;', []];
        const insert130 = [INSERT, ['full_chart', '130', 1, '0', '0']];
        const cases = [
            ['every entry applies', [clear, insert130], null],
            ['a duplicate at the end', [clear, insert130, insert130], /^batch entry 2 failed: UNIQUE constraint/],
            [
                'an unknown table in the middle',
                [clear, ['DELETE FROM no_such_table;', []], insert130],
                /^batch entry 1 failed: no such table/,
            ],
            ['a commit of its own', [clear, ['COMMIT;', []], insert130], /^batch entry 1 failed: not authorized/],
        ];
        for (const [name, batch, refusal] of cases) {
            const outcome = await host.page.evaluate(
                async (address, insert, batch) => {
                    const db = await __HOST__.sql.load(address);
                    await db.execute('DELETE FROM charts;');
                    await db.execute(insert, ['full_chart', '128', 10, '0', '0']);
                    const settled = await db.batch(batch).then(
                        results => ({ results }),
                        error => ({ error }),
                    );
                    return { ...settled, rows: await db.select('SELECT b_number, b_amount FROM charts;') };
                },
                ADDRESS,
                INSERT,
                batch,
            );
            if (refusal) {
                assert.match(String(outcome.error), refusal, name);
                assert.deepEqual(outcome.rows, [{ b_number: '128', b_amount: '10.0' }], name);
            } else {
                assert.equal(outcome.error, undefined, name);
                assert.deepEqual(
                    outcome.results.map(result => result.rowsAffected),
                    [1, 1],
                    name,
                );
                assert.deepEqual(outcome.rows, [{ b_number: '130', b_amount: '1.0' }], name);
            }
        }
    });

    test('a burst issued without waiting applies in the order issued', async () => {
        // Inserts, updates that need the row inserted just before, and full
        // clears with the sequence reset, all sent at once.
        const steps = [];
        const expected = new Map();
        for (let i = 0; i < 110; i++) {
            const number = String(i % 40).padStart(3, '0');
            if (i % 30 === 29) {
                steps.push(['DELETE FROM charts;', []], ["DELETE FROM sqlite_sequence WHERE name='charts';", []]);
                expected.clear();
                continue;
            }
            if (expected.has(number)) {
                steps.push(['UPDATE charts SET b_amount = b_amount * 2 + ? WHERE b_number = ?;', [i, number]]);
                expected.set(number, expected.get(number) * 2 + i);
            } else {
                steps.push([INSERT, ['full_chart', number, i, '0', '0']]);
                expected.set(number, i);
            }
        }
        const rows = await host.page.evaluate(
            async (address, steps) => {
                const db = await __HOST__.sql.load(address);
                await db.execute('DELETE FROM charts;');
                await Promise.all(steps.map(([sql, values]) => db.execute(sql, values)));
                return db.select('SELECT id, b_number, b_amount FROM charts ORDER BY id;');
            },
            ADDRESS,
            steps,
        );
        assert.deepEqual(
            rows.map(row => [row.b_number, Number(row.b_amount)]),
            [...expected.entries()],
        );
        assert.equal(rows[0].id, 1, 'the sequence reset issued before the inserts took effect first');
    });

    test('pending rows survive a restart and a second load of the address', async () => {
        await host.page.evaluate(
            async (address, insert) => {
                const db = await __HOST__.sql.load(address);
                await db.execute('DELETE FROM charts;');
                await db.execute(insert, ['full_chart', '555', 7, '0', '0']);
            },
            ADDRESS,
            INSERT,
        );
        await host.stop();
        host = await startHost({ executable: FIXTURE_HOST, user });
        await waitForPage(host.page, START_PAGE);
        const rows = await host.page.evaluate(async address => {
            await __HOST__.sql.load(address);
            const db = await __HOST__.sql.load(address);
            return db.select('SELECT b_number, b_amount FROM charts;');
        }, ADDRESS);
        assert.deepEqual(rows, [{ b_number: '555', b_amount: '7.0' }]);
    });
});

describe("the pages' batches on the terminal's own file set", () => {
    let host;
    before(async () => {
        host = await startHost();
        await waitForPage(host.page, START_PAGE);
    });
    after(() => host && host.stop());

    test('a placed ticket that cannot be stored keeps the pending bets, in memory and stored; one that can clears them', async () => {
        const outcome = await host.page.evaluate(async () => {
            const pending = await import('/js/pending_bets.js');
            const db = await __HOST__.sql.load('sqlite:mydatabase.db');
            const state = async () => ({
                memory: pending.pending_rows().map(row => row.b_number),
                stored: (await db.select('SELECT b_number FROM charts;')).map(row => row.b_number),
                tickets: (await db.select('SELECT ticket_id FROM tickets;')).map(row => row.ticket_id),
            });
            await pending.load_pending_bets();
            await pending.change_pending('entry', [
                { set: { chart_name: 'full_chart', b_number: '128', amount: 1000 } },
            ]);
            const storeTicket = ['INSERT INTO tickets (ticket_id, ticket_data) VALUES ($1, $2);', ['T1', '{}']];
            const refused = await pending
                .clear_pending_with('the placed ticket', [storeTicket, ['INSERT INTO no_such_table VALUES (1);', []]])
                .then(
                    () => 'resolved',
                    error => String(error),
                );
            const afterRefusal = await state();
            const stored = await pending.clear_pending_with('the placed ticket', [storeTicket]);
            return {
                refused,
                afterRefusal,
                stored: stored.map(result => result.rowsAffected),
                afterStore: await state(),
            };
        });
        assert.match(outcome.refused, /^batch entry 1 failed: no such table/);
        assert.deepEqual(outcome.afterRefusal, { memory: ['128'], stored: ['128'], tickets: [] });
        assert.deepEqual(outcome.stored, [1]);
        assert.deepEqual(outcome.afterStore, { memory: [], stored: [], tickets: ['T1'] });
    });
});
