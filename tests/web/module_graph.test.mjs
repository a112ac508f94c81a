// The pages' module graph: no module reaches itself through its imports,
// every import points down a layer or across (entry modules, account pages,
// screen parts, shared stores and services, rules: so the rules hold no
// page), every import names a module that exists, and every module is
// reached from a page's entry module.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { readGraph, problems, circles } = createRequire(import.meta.url)('../../tools/module_graph.js');

test('the module graph has no circle, no upward import, no missing and no unreached module', () => {
    const graph = readGraph();
    assert.ok(Object.keys(graph).length > 40, 'the modules are found');
    assert.deepEqual(problems(graph), { circles: [], upward: [], unreached: [], missing: [] });
});

test('the checks find what they look for', () => {
    const graph = {
        'js/game_start.js': ['js/a.js', 'js/pages/p.js'],
        'js/login_page.js': [],
        'js/a.js': ['js/rules/r.js', 'js/b.js'],
        'js/b.js': ['js/a.js', 'js/gone.js'],
        'js/rules/r.js': ['js/a.js'],
        'js/pages/p.js': ['js/screens/s.js'],
        'js/screens/s.js': ['js/pages/p.js', 'js/a.js', 'js/game_start.js'],
        'js/island.js': [],
    };
    assert.deepEqual(circles({ x: ['y'], y: ['z'], z: ['x'] }), [['x', 'y', 'z', 'x']]);
    const found = problems(graph);
    assert.deepEqual(found.upward, [
        'js/rules/r.js -> js/a.js',
        'js/screens/s.js -> js/pages/p.js',
        'js/screens/s.js -> js/game_start.js',
    ]);
    assert.deepEqual(found.unreached, ['js/island.js']);
    assert.deepEqual(found.missing, ['js/b.js -> js/gone.js']);
    assert.equal(found.circles.length, 4);
});
