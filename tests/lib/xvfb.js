'use strict';
// A private X display for one host.
const { startProcess, stopProcess } = require('./processes');

async function startXvfb({ width = 1366, height = 768 } = {}) {
    const xvfb = startProcess(
        'Xvfb',
        ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
    );
    const display = await new Promise((resolve, reject) => {
        let text = '';
        xvfb.stdio[3].on('data', chunk => {
            text += chunk;
            if (text.includes('\n')) resolve(`:${text.trim()}`);
        });
        xvfb.exited.then(({ code }) => reject(new Error(`Xvfb ended with ${code}: ${xvfb.output}`)));
    });
    return { display, width, height, stop: () => stopProcess(xvfb) };
}

module.exports = { startXvfb };
