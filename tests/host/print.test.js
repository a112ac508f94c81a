'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { startHost, waitForPage, placeExecutable, DIST_DIR } = require('../lib/host');

const FIXTURE_HOST = process.env.VANTORIA_FIXTURE_HOST;
const START_PAGE = 'app://localhost/index.html';

// The host runs from a folder of its own, which is also its working
// directory; each test puts the printer program it needs at
// resources/printer/printer.exe beside it.
describe('print_recipt', () => {
    let host;
    let workDir;
    let program;
    const installProgram = script => {
        fs.mkdirSync(path.dirname(program), { recursive: true });
        fs.writeFileSync(program, `#!/bin/sh\n${script}\n`, { mode: 0o755 });
    };
    const print = args =>
        host.page.evaluate(
            args =>
                __HOST__.core.invoke('print_recipt', args).then(
                    ok => ({ ok }),
                    error => ({ error }),
                ),
            args,
        );

    before(async () => {
        workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantoria-print-'));
        program = path.join(workDir, 'resources', 'printer', 'printer.exe');
        host = await startHost({ executable: placeExecutable(FIXTURE_HOST, workDir), cwd: workDir });
        await waitForPage(host.page, START_PAGE);
    });
    after(() => host && host.stop());

    test('a missing program rejects with the system error', async () => {
        fs.rmSync(path.join(workDir, 'resources'), { recursive: true, force: true });
        const outcome = await print({ ticketData: 'eyJ9', lnMode: 'en' });
        assert.match(outcome.error, /^Error executing child process: \S/);
    });

    test('exit status and output give the exact reply texts', async () => {
        const cases = [
            [
                'printf "printed %s in %s" "$1" "$2"',
                { ok: 'Child process output: printed eyJ0aWNrZXQiOiIxIn0= in marathi' },
            ],
            ['exit 0', { ok: 'Child process output: ' }],
            ['echo "partial"; exit 3', { error: 'Child process exited with non-zero code: 3' }],
            ['exit 3', { error: 'Child process exited with non-zero code: 3' }],
            ['exit 255', { error: 'Child process exited with non-zero code: 255' }],
            [
                'echo "printer: paper out" >&2; exit 3',
                { error: 'Child process exited with non-zero code: 3: printer: paper out' },
            ],
            [
                'echo "loading" >&2; echo "  printer: no paper  " >&2; echo " " >&2; exit 3',
                { error: 'Child process exited with non-zero code: 3: printer: no paper' },
            ],
            ['echo "warming up" >&2; printf "done"', { ok: 'Child process output: done' }],
            ['echo "printer: dying" >&2; kill -KILL $$', { error: 'Error executing child process: Process crashed' }],
            ["printf 'bad \\377 byte'", { ok: 'Child process output: bad \uFFFD byte' }],
            [
                '[ $# -eq 2 ] || exit 9; printf "%s|%s" "$1" "$2"',
                { ok: 'Child process output: eyJ0aWNrZXQiOiIxIn0=|marathi' },
            ],
        ];
        for (const [script, expected] of cases) {
            installProgram(script);
            assert.deepEqual(await print({ ticketData: 'eyJ0aWNrZXQiOiIxIn0=', lnMode: 'marathi' }), expected, script);
        }
        assert.match(host.child.output, /Printing start\n/);
        assert.match(host.child.output, /Child process exited with code: 3\n/);
        assert.match(host.child.output, /warming up\n/, "standard error is passed on to the host's");
    });

    test('the real printer program refuses a bad ticket with its own reason', async () => {
        fs.rmSync(path.join(workDir, 'resources'), { recursive: true, force: true });
        fs.cpSync(path.join(DIST_DIR, 'resources', 'printer'), path.dirname(program), { recursive: true });
        const args = ['not base64!', 'en'];
        const direct = spawnSync(program, args, { encoding: 'utf8' });
        const reason = direct.stderr.trim().split('\n').pop();
        assert.match(reason, /^printer: \S/);
        const outcome = await print({ ticketData: args[0], lnMode: args[1] });
        assert.deepEqual(outcome, { error: `Child process exited with non-zero code: ${direct.status}: ${reason}` });
    });

    test('only copy: true adds --copy after the ticket and the language mode', async () => {
        installProgram('printf "%s|%s|%s" "$#" "$2" "$3"');
        const cases = [
            [{ copy: true }, '3|en|--copy'],
            [{ copy: false }, '2|en|'],
            [{}, '2|en|'],
            [{ copy: 'yes' }, '2|en|'],
        ];
        for (const [extra, output] of cases) {
            assert.deepEqual(
                await print({ ticketData: 'eyJ9', lnMode: 'en', ...extra }),
                { ok: `Child process output: ${output}` },
                JSON.stringify(extra),
            );
        }
    });

    test('arguments reach the program as they are, without a shell', async () => {
        installProgram('printf "%s" "$1"');
        const hostile = '$(touch pwned); `touch pwned` & touch pwned';
        assert.deepEqual(await print({ ticketData: hostile, lnMode: 'en' }), {
            ok: `Child process output: ${hostile}`,
        });
        assert.equal(fs.existsSync(path.join(workDir, 'pwned')), false);
    });

    test('a missing or non-text argument is refused before the printer program starts', async () => {
        const log = path.join(workDir, 'started.log');
        installProgram(`echo "$1 $2" >> '${log}'`);
        const refused = [
            [{ ticketData: 'eyJ9' }, /`lnMode`/],
            [{ ticketData: 'eyJ9', lnMode: 1 }, /`lnMode`/],
            [{ ticketData: 'eyJ9', lnMode: null }, /`lnMode`/],
            [{ lnMode: 'en' }, /`ticketData`/],
        ];
        for (const [args, reason] of refused)
            assert.match(String((await print(args)).error), reason, JSON.stringify(args));
        // Runs start in the order asked, so a refused call that had started
        // the program would have written its line before this one's.
        assert.deepEqual(await print({ ticketData: 'good', lnMode: 'en' }), { ok: 'Child process output: ' });
        assert.deepEqual(fs.readFileSync(log, 'utf8').split('\n').filter(Boolean), ['good en']);
    });

    test('runs go side by side, and a stuck run holds up no other command', async () => {
        const log = path.join(workDir, 'runs.log');
        installProgram(
            `echo "start $1" >> '${log}'; [ "$1" = stuck ] && exec sleep 600; sleep 1; echo "end $1" >> '${log}'; printf "%s" "$1"`,
        );
        const stuck = print({ ticketData: 'stuck', lnMode: 'en' });
        const both = await Promise.all([
            print({ ticketData: 'one', lnMode: 'en' }),
            print({ ticketData: 'two', lnMode: 'en' }),
        ]);
        assert.deepEqual(both, [{ ok: 'Child process output: one' }, { ok: 'Child process output: two' }]);
        const lines = fs.readFileSync(log, 'utf8').trim().split('\n');
        assert.deepEqual(
            lines.slice(0, 3).sort(),
            ['start one', 'start stuck', 'start two'],
            'all three started before any ended',
        );

        const others = await host.page.evaluate(async () => {
            const db = await __HOST__.sql.load('sqlite:mydatabase.db');
            return [
                typeof (await __HOST__.app.getVersion()),
                await db.select('SELECT 2 AS two;'),
                await __HOST__.core.invoke('minimize_window'),
            ];
        });
        assert.deepEqual(others, ['string', [{ two: 2 }], null]);
        assert.equal(
            await Promise.race([stuck, new Promise(resolve => setTimeout(() => resolve('open'), 200))]),
            'open',
        );
    });
});
