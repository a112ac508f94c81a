'use strict';
// Loads plain page scripts of the file set into one fresh script context, as
// the page would (shared globals, fixed order), so that their pure rules can
// be tested in Node without a browser.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SOURCE_DIR = path.resolve(__dirname, '../../src');

// files: paths relative to src/, in load order; globals: what the page would
// already have (for example a stand-in localStorage).
function loadPageScripts(files, globals = {}) {
    const context = vm.createContext({ console, ...globals });
    for (const file of files) {
        const code = fs.readFileSync(path.join(SOURCE_DIR, file), 'utf8');
        vm.runInContext(code, context, { filename: file });
    }
    return context;
}

// Values made in the script context have that context's prototypes; strict
// deep equality wants this realm's.
function plain(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

module.exports = { loadPageScripts, plain };
