// The pages' module graph: no module reaches itself through its imports,
// the rules import nothing but rules (so that they hold no page), every
// import names a module that exists, and every module is reached from a
// page's entry module.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { readGraph, problems, circles } = createRequire(import.meta.url)('../../tools/module_graph.js');

test('the module graph has no circle, pure rules, no missing and no unreached module', () => {
    const graph = readGraph();
    assert.ok(Object.keys(graph).length > 40, 'the modules are found');
    assert.deepEqual(problems(graph), { circles: [], impure_rules: [], unreached: [], missing: [] });
});

test('the checks find what they look for', () => {
    const graph = {
        'js/game_start.js': ['js/a.js'],
        'js/login_page.js': [],
        'js/a.js': ['js/rules/r.js', 'js/b.js'],
        'js/b.js': ['js/a.js', 'js/gone.js'],
        'js/rules/r.js': ['js/a.js'],
        'js/island.js': [],
    };
    assert.deepEqual(circles({ x: ['y'], y: ['z'], z: ['x'] }), [['x', 'y', 'z', 'x']]);
    const found = problems(graph);
    assert.deepEqual(found.impure_rules, ['js/rules/r.js -> js/a.js']);
    assert.deepEqual(found.unreached, ['js/island.js']);
    assert.deepEqual(found.missing, ['js/b.js -> js/gone.js']);
    assert.equal(found.circles.length, 2);
});
