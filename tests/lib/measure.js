'use strict';
// Figures for the benchmarks: medians, the phases of a start and the memory
// of a process tree.
const fs = require('node:fs');
const { waitForPage } = require('./host');

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The process and all its descendants, read from /proc.
function processTree(rootPid) {
    const parents = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
        } catch {
            /* ended meanwhile */
        }
    }
    const tree = [rootPid];
    for (let i = 0; i < tree.length; i++) for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
    return tree;
}

// Proportional set size of the processes, in KiB.
function pssKiB(pids) {
    let total = 0;
    for (const pid of pids) {
        try {
            const match = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
            if (match) total += Number(match[1]);
        } catch {
            /* ended meanwhile */
        }
    }
    return total;
}

// How far a started host's first page got, in ms from the spawn of its
// process, once it has painted:
//   navigation  the engine starts loading the page
//   response    the first bytes of the page arrive
//   DCL         the page's DOMContentLoaded has run
//   paint       the first paint of the page
async function startPhases(host, url) {
    await waitForPage(host.page, url);
    const page = await host.page.evaluate(
        () =>
            new Promise(resolve => {
                const read = () => {
                    const navigation = performance.getEntriesByType('navigation')[0];
                    const paint = performance.getEntriesByType('paint').find(entry => entry.name === 'first-paint');
                    if (!paint) return requestAnimationFrame(read);
                    resolve({
                        origin: performance.timeOrigin,
                        response: navigation.responseStart,
                        dcl: navigation.domContentLoadedEventEnd,
                        paint: paint.startTime,
                    });
                };
                read();
            }),
    );
    const since = at => page.origin + at - host.spawnedAt;
    return {
        navigation: page.origin - host.spawnedAt,
        response: since(page.response),
        DCL: since(page.dcl),
        paint: since(page.paint),
    };
}

module.exports = { median, processTree, pssKiB, startPhases };
