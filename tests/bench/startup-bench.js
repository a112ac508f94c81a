'use strict';
// Start-up of the terminal against the bare engine (the smallest web view
// that loads a one-line page from a custom scheme), taking turns in one run
// so that both see the same machine. Both run with the DevTools port the
// figures are read through. Prints medians of the warm starts, by phase
// (see startPhases), from the spawn of the process; the bare engine both as
// it comes and drawing in software, as the terminal does.
//   node tests/bench/startup-bench.js [rounds]
const path = require('node:path');
const { startHost, makeUserHome, DIST_DIR } = require('../lib/host');
const { median, startPhases } = require('../lib/measure');

const ROUNDS = Number(process.argv[2] || 8);
const BARE_ENGINE = process.env.VANTORIA_BARE_ENGINE || path.join(__dirname, '../../build/tests/vantoria-bare-engine');
const SIDES = {
    terminal: { executable: path.join(DIST_DIR, 'vantoria') },
    'bare engine': { executable: BARE_ENGINE },
    'bare, sw': { executable: BARE_ENGINE, env: { QT_QUICK_BACKEND: 'software' } },
};
const BARE_SIDES = Object.keys(SIDES).filter(side => side !== 'terminal');
const PHASES = ['navigation', 'response', 'DCL', 'paint'];

async function measureStart({ executable, env }, user) {
    const host = await startHost({ executable, user, env });
    try {
        return await startPhases(host);
    } finally {
        await host.stop();
    }
}

async function main() {
    const user = makeUserHome('vantoria-startup-');
    const runs = Object.fromEntries(Object.keys(SIDES).map(side => [side, []]));
    for (let round = 0; round <= ROUNDS; round++) {
        // Rotate which side goes first; the first round warms the caches.
        const sides = Object.keys(SIDES);
        const order = [...sides.slice(round % sides.length), ...sides.slice(0, round % sides.length)];
        for (const side of order) {
            const figures = await measureStart(SIDES[side], user);
            if (round > 0) runs[side].push(figures);
        }
    }
    console.log(`start-up from spawn, medians of ${ROUNDS} warm starts each, taking turns (ms)`);
    console.log(`  ${''.padEnd(12)}${PHASES.map(phase => phase.padStart(12)).join('')}`);
    const medians = {};
    for (const side of Object.keys(SIDES)) {
        medians[side] = Object.fromEntries(PHASES.map(phase => [phase, median(runs[side].map(run => run[phase]))]));
        console.log(
            `  ${side.padEnd(12)}${PHASES.map(phase => medians[side][phase].toFixed(0).padStart(12)).join('')}`,
        );
    }
    for (const bare of BARE_SIDES) {
        const ratio = phase => (medians.terminal[phase] / medians[bare][phase]).toFixed(2);
        console.log(`  ${('/ ' + bare).padEnd(12)}${PHASES.map(phase => ratio(phase).padStart(12)).join('')}`);
    }
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
