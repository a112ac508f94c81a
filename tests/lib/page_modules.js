'use strict';
// Calls into the pages' own modules from a test: the module is imported in
// the page (the same instance the page runs, as the URL is the same), the
// named export is called with the arguments, and its result comes back.

// modulePath: under the file set's root, e.g. '/js/sound.js'.
function pageCall(page, modulePath, name, ...args) {
    return page.evaluate(
        async (modulePath, name, args) => {
            const exported = (await import(modulePath))[name];
            return typeof exported === 'function' ? exported(...args) : exported;
        },
        modulePath,
        name,
        args,
    );
}

module.exports = { pageCall };
