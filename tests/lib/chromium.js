'use strict';
// Debian's chromium, headless, driven by puppeteer-core: the browser the
// back office's suites use (CHROMIUM names another one).
const puppeteer = require('puppeteer-core');

function launchChromium() {
    return puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
        env: process.env,
    });
}

module.exports = { launchChromium };
