'use strict';
// Figures for the benchmarks: medians and the memory of a process tree.
const fs = require('node:fs');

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
        } catch { /* ended meanwhile */ }
    }
    const tree = [rootPid];
    for (let i = 0; i < tree.length; i++)
        for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
    return tree;
}

// Proportional set size of the processes, in KiB.
function pssKiB(pids) {
    let total = 0;
    for (const pid of pids) {
        try {
            const match = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
            if (match) total += Number(match[1]);
        } catch { /* ended meanwhile */ }
    }
    return total;
}

module.exports = { median, processTree, pssKiB };
