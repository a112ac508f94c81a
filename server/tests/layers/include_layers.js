'use strict';
// The layers of the reference server's code (server/src), from the ground
// up, and the check that no include runs back up them: a file may include
// the files of its own folder and of any layer below its own, never one of
// its layer or above in another folder. server/README.md ("Layout") tells
// what each layer is. A folder that is in no layer fails the check too:
// give it its place here.
//
//   node server/tests/layers/include_layers.js [SOURCE_DIR]   # server/src unless given
const fs = require('node:fs');
const path = require('node:path');

// Each entry is one layer; folders in one layer are siblings and include
// none of each other. A file at the top of the source folder is a layer
// named after it.
const LAYERS = [
  ['precompiled', 'domain', 'security'],
  ['store'],
  ['app'],
  ['http'],
  ['live'],
  ['api', 'counters', 'demo'],
  ['operator_server', 'conformance'],
  ['cli'],
  ['main'],
];
const INCLUDE = /^\s*#\s*include\s+"([^"]+)"/gm;

// The part of the layout a file belongs to: its first folder, or for a
// file at the top its name without extension.
function partOf(relative) {
  const parts = relative.split('/');
  return parts.length > 1 ? parts[0] : parts[0].replace(/\.[^.]*$/, '');
}

function sourceFiles(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(full);
    return /\.(cpp|hpp|h|cc)$/.test(entry.name) ? [full] : [];
  });
}

function check(source) {
  const layerOf = new Map(LAYERS.flatMap((parts, layer) => parts.map((part) => [part, layer])));
  const problems = [];
  let includes = 0;
  const files = sourceFiles(source).sort();
  for (const file of files) {
    const relative = path.relative(source, file).split(path.sep).join('/');
    const from = partOf(relative);
    if (!layerOf.has(from)) {
      problems.push(`${relative}: ${from} is in no layer (add it to LAYERS)`);
      continue;
    }
    const text = fs.readFileSync(file, 'utf8');
    for (const match of text.matchAll(INCLUDE)) {
      // As the build finds it: from the source folder, else beside the file.
      const beside = path
        .relative(source, path.resolve(path.dirname(file), match[1]))
        .split(path.sep)
        .join('/');
      const target = fs.existsSync(path.join(source, match[1])) ? match[1] : beside;
      if (target.startsWith('..') || !fs.existsSync(path.join(source, target))) continue; // not the server's own
      includes += 1;
      const to = partOf(target);
      if (to === from) continue;
      if (!layerOf.has(to)) {
        problems.push(`${relative} -> ${target}: ${to} is in no layer (add it to LAYERS)`);
      } else if (layerOf.get(to) >= layerOf.get(from)) {
        const how = layerOf.get(to) === layerOf.get(from) ? 'a sibling of its layer' : 'a layer above';
        problems.push(`runs back up: ${relative} -> ${target} (${from} includes ${to}, ${how})`);
      }
    }
  }
  return { files: files.length, includes, problems };
}

const source = path.resolve(process.argv[2] || path.join(__dirname, '../../src'));
const { files, includes, problems } = check(source);
console.log(`layers, from the ground up: ${LAYERS.map((parts) => parts.join(' ')).join(' < ')}`);
for (const problem of problems) console.log(problem);
console.log(`${files} files, ${includes} includes of the server's own files, ${problems.length} against the layers`);
process.exitCode = problems.length > 0 ? 1 : 0;
