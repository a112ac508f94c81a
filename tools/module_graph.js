'use strict';
// The pages' module graph: who imports whom under src/js, read from the
// modules' import lines. Prints it as a tree per folder (or as Graphviz
// DOT with --dot) and exits non-zero when it finds a circle, an import that
// points up a layer, or a module no page reaches.
//
//   node tools/module_graph.js          # the graph in words, and the checks
//   node tools/module_graph.js --dot | dot -Tsvg > modules.svg
const fs = require('node:fs');
const path = require('node:path');

const SOURCE = path.resolve(__dirname, '../src');
const MODULES = path.join(SOURCE, 'js');
// The pages' entry modules, as the pages load them.
const ENTRIES = ['js/game_start.js', 'js/login_page.js'];
const IMPORT = /^\s*import\s+(?:[\s\S]*?\s+from\s+)?["']([^"']+)["'];?/gm;

function modulesUnder(folder) {
    return fs.readdirSync(folder, { withFileTypes: true }).flatMap(entry => {
        const full = path.join(folder, entry.name);
        if (entry.isDirectory()) return modulesUnder(full);
        return entry.name.endsWith('.js') && /^\s*(import|export)\s/m.test(fs.readFileSync(full, 'utf8')) ? [full] : [];
    });
}

// { 'js/x.js': ['js/y.js', ...] } with paths relative to src/.
function readGraph() {
    const graph = {};
    for (const file of modulesUnder(MODULES)) {
        const name = path.relative(SOURCE, file);
        const text = fs.readFileSync(file, 'utf8');
        graph[name] = [...text.matchAll(IMPORT)].map(match =>
            path.relative(SOURCE, path.resolve(path.dirname(file), match[1])),
        );
    }
    return graph;
}

// Every circle as a list of modules, found by depth-first search.
function circles(graph) {
    const found = [];
    const state = {};
    const visit = (name, trail) => {
        if (state[name] === 'done') return;
        if (state[name] === 'open') {
            found.push(trail.slice(trail.indexOf(name)).concat(name));
            return;
        }
        state[name] = 'open';
        for (const next of graph[name] || []) visit(next, trail.concat(name));
        state[name] = 'done';
    };
    Object.keys(graph).forEach(name => visit(name, []));
    return found;
}

// The layers, top down: the pages' entry modules; the account pages; the
// game screen's parts; the stores and services every page shares (the
// modules directly under js/); the rules, which hold no page. An import
// points down or across, never up: a rule imports nothing but rules.
function layer(name) {
    if (ENTRIES.includes(name)) return 4;
    if (name.startsWith('js/pages/')) return 3;
    if (name.startsWith('js/screens/')) return 2;
    if (name.startsWith('js/rules/')) return 0;
    return 1;
}

function upwardImports(graph) {
    return Object.entries(graph).flatMap(([name, imports]) =>
        imports.filter(target => layer(target) > layer(name)).map(target => `${name} -> ${target}`),
    );
}

function unreached(graph) {
    const reached = new Set();
    const walk = name => {
        if (reached.has(name)) return;
        reached.add(name);
        (graph[name] || []).forEach(walk);
    };
    ENTRIES.forEach(walk);
    return Object.keys(graph).filter(name => !reached.has(name));
}

function missing(graph) {
    return Object.entries(graph).flatMap(([name, imports]) =>
        imports.filter(target => !(target in graph)).map(target => `${name} -> ${target}`),
    );
}

function problems(graph) {
    return {
        circles: circles(graph).map(circle => circle.join(' -> ')),
        upward: upwardImports(graph),
        unreached: unreached(graph),
        missing: missing(graph),
    };
}

function dot(graph) {
    const folders = {};
    Object.keys(graph).forEach(name => (folders[path.dirname(name)] = folders[path.dirname(name)] || []).push(name));
    const lines = ['digraph pages {', '  rankdir=LR; node [shape=box, fontname="Noto Sans", fontsize=10];'];
    Object.entries(folders).forEach(([folder, names], index) => {
        lines.push(`  subgraph cluster_${index} { label="${folder}";`);
        names.forEach(name => lines.push(`    "${name}" [label="${path.basename(name, '.js')}"];`));
        lines.push('  }');
    });
    Object.entries(graph).forEach(([name, imports]) =>
        imports.forEach(target => lines.push(`  "${name}" -> "${target}";`)),
    );
    lines.push('}');
    return lines.join('\n');
}

function words(graph) {
    return Object.keys(graph)
        .sort()
        .map(name => `${name}\n${graph[name].map(target => `    -> ${target}`).join('\n')}`)
        .join('\n');
}

if (require.main === module) {
    const graph = readGraph();
    if (process.argv.includes('--dot')) {
        console.log(dot(graph));
    } else {
        console.log(words(graph));
        const found = problems(graph);
        const count = Object.values(found).reduce((sum, list) => sum + list.length, 0);
        console.log(`\n${Object.keys(graph).length} modules, ${Object.values(graph).flat().length} imports`);
        for (const [kind, list] of Object.entries(found))
            if (list.length) console.log(`${kind}:\n  ${list.join('\n  ')}`);
        process.exitCode = count === 0 ? 0 : 1;
    }
}

module.exports = { readGraph, circles, problems };
