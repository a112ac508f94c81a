'use strict';
// Compares every screen of two builds of the terminal: the login page, the
// game view with each chart, and each account page, against one demo
// server. For each screen it prints how many elements differ in any
// computed style (the page's own elements, matched by their place in the
// document) and how many pixels differ between the screenshots, and keeps
// the screenshots and a difference image.
//   node tests/bench/screens.js BEFORE_DIST AFTER_DIST OUT_DIR
// (a dist folder is what the build puts in build/dist: copy it aside
// before a change to have the "before").
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { startHost } = require('../lib/host');
const { startServer } = require('../lib/server');
const { waitFor } = require('../lib/processes');
const { openGameScreen, waitForGameView, START_PAGE } = require('../game/game_helpers');
const { openChart } = require('../charts/chart_helpers');

const [beforeDist, afterDist, outDir] = process.argv.slice(2).map(folder => folder && path.resolve(folder));
if (!beforeDist || !afterDist || !outDir) {
    console.error('usage: node tests/bench/screens.js BEFORE_DIST AFTER_DIST OUT_DIR');
    process.exit(2);
}

const INFO_PAGES = [
    'my_recodes',
    'todays_result',
    'point_transfer',
    'my_business',
    'commission_history',
    'withdrawals',
    'mobile_users',
    'bazar_panel_chart',
    'settings',
];

// Moving parts would differ between any two captures: timers are stopped
// (the clocks with them), animations rewound, the clocks' texts fixed.
async function stillScreen(page) {
    await page.evaluate(() => {
        const last = setTimeout(() => {}, 0);
        for (let id = 1; id <= last; id++) clearInterval(id);
        for (const animation of document.getAnimations()) (animation.pause(), (animation.currentTime = 0));
        for (const clock of document.querySelectorAll('.current_time, .current_date_time'))
            ((clock.textContent = '00:00:00'), (clock.style.color = ''));
        if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
    });
    await new Promise(resolve => setTimeout(resolve, 150));
}

// Every element of the body by its place, with every computed property
// (the head's elements are not drawn).
function computedStyles(page) {
    return page.evaluate(() => {
        const styles = {};
        const walk = (element, where) => {
            const style = getComputedStyle(element);
            const values = {};
            for (let i = 0; i < style.length; i++) values[style[i]] = style.getPropertyValue(style[i]);
            for (const pseudo of ['::before', '::after']) {
                const content = getComputedStyle(element, pseudo).getPropertyValue('content');
                values[pseudo + ' content'] = content;
            }
            styles[where] = values;
            Array.from(element.children).forEach((child, index) =>
                walk(child, `${where}>${child.tagName.toLowerCase()}${child.id ? '#' + child.id : ''}[${index}]`),
            );
        };
        walk(document.body, 'body');
        return styles;
    });
}

async function captureScreens(dist, server, password, folder) {
    fs.mkdirSync(folder, { recursive: true });
    const host = await startHost({ executable: path.join(dist, 'vantoria'), config: { API_BASE_URL: server.url } });
    const screens = {};
    const capture = async name => {
        await stillScreen(host.page);
        screens[name] = await computedStyles(host.page);
        await host.page.screenshot({ path: path.join(folder, `${name}.png`) });
    };
    try {
        const page = host.page;
        await waitFor(
            () => page.evaluate(start => location.href === start && document.readyState === 'complete', START_PAGE),
            { what: 'the login page' },
        );
        await new Promise(resolve => setTimeout(resolve, 500));
        await capture('login');
        await openGameScreen(host, server, { username: 'demo', password }, { sound_on: 'off' });
        await waitForGameView(page);
        await new Promise(resolve => setTimeout(resolve, 1000));
        await capture('game');
        // The strip's charts in their first order (as the page stored it).
        const charts = await page.evaluate(() =>
            JSON.parse(localStorage.getItem('chart_order')).map(entry => entry.file),
        );
        for (const chart of charts) {
            await openChart(page, chart);
            await capture(`chart-${chart}`);
        }
        await page.evaluate(() => $('.info_button')[0].click());
        await waitFor(() => page.evaluate(() => $('#info_container_div').is(':visible')), {
            what: 'the account pages',
        });
        for (const name of INFO_PAGES) {
            await page.evaluate(name => $(`.info_nenu_button[data-page="${name}"]`)[0].click(), name);
            await new Promise(resolve => setTimeout(resolve, 1500));
            await capture(`info-${name}`);
        }
    } finally {
        await host.stop();
    }
    return screens;
}

function differingElements(before, after) {
    const differences = [];
    for (const where of new Set([...Object.keys(before), ...Object.keys(after)])) {
        if (!before[where] || !after[where]) {
            differences.push(`${where}: only ${before[where] ? 'before' : 'after'}`);
            continue;
        }
        const properties = Object.keys({ ...before[where], ...after[where] }).filter(
            property => before[where][property] !== after[where][property],
        );
        if (properties.length)
            differences.push(
                `${where}: ` +
                    properties
                        .slice(0, 4)
                        .map(property => `${property} ${before[where][property]} -> ${after[where][property]}`)
                        .join('; '),
            );
    }
    return differences;
}

function differingPixels(first, second, diffImage) {
    try {
        execFileSync('compare', ['-metric', 'AE', first, second, diffImage], { stdio: 'pipe' });
        return 0;
    } catch (error) {
        return Number(String(error.stderr).trim().split(/\s/)[0]);
    }
}

async function main() {
    const server = await startServer({ demo: true });
    try {
        const password = await waitFor(
            () => (server.child.output.match(/demo counter: username demo password (\S+)/) || [])[1],
            { what: 'the demo password' },
        );
        const before = await captureScreens(beforeDist, server, password, path.join(outDir, 'before'));
        const after = await captureScreens(afterDist, server, password, path.join(outDir, 'after'));
        fs.mkdirSync(path.join(outDir, 'diff'), { recursive: true });
        let identical = 0;
        for (const name of Object.keys(before)) {
            const elements = differingElements(before[name], after[name]);
            const pixels = differingPixels(
                path.join(outDir, 'before', `${name}.png`),
                path.join(outDir, 'after', `${name}.png`),
                path.join(outDir, 'diff', `${name}.png`),
            );
            if (!elements.length && !pixels) identical++;
            console.log(
                `${name.padEnd(30)} ${String(Object.keys(after[name]).length).padStart(5)} elements, ` +
                    `${elements.length} differ in style, ${pixels} pixels differ`,
            );
            for (const line of elements.slice(0, 12)) console.log(`    ${line}`);
        }
        console.log(`${identical} of ${Object.keys(before).length} screens identical in every style and pixel`);
    } finally {
        await server.stop();
    }
}

main().catch(error => {
    console.error(error);
    process.exit(1);
});
