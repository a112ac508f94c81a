'use strict';
// The pages' pure rule modules (ES modules under src/js/rules), imported by
// Node itself: a test that needs a table or a label of the pages takes it
// from the rule the pages use, unless that rule is what it tests.
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const RULES_DIR = path.resolve(__dirname, '../../src/js/rules');

// The exports of the named modules together, e.g. importRules('draw_rules').
async function importRules(...names) {
    const modules = await Promise.all(
        names.map(name => import(pathToFileURL(path.join(RULES_DIR, `${name}.js`)).href)),
    );
    return Object.assign({}, ...modules);
}

module.exports = { importRules };
