'use strict';
const { waitFor } = require('./processes');

// The font faces the engine actually used to draw an element's own text, as
// the DevTools protocol reports them (family names, most glyphs first). A
// text replaced by the page's timers has no faces until it is laid out
// again, so the element is asked until it reports some.
async function renderedFonts(page, selector) {
    const cdp = await page.createCDPSession();
    try {
        await cdp.send('DOM.enable');
        await cdp.send('CSS.enable');
        return await waitFor(
            async () => {
                const { root } = await cdp.send('DOM.getDocument');
                const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
                if (!nodeId) throw new Error(`no element ${selector}`);
                const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
                return (
                    fonts.length > 0 && fonts.sort((a, b) => b.glyphCount - a.glyphCount).map(font => font.familyName)
                );
            },
            { what: `the faces of ${selector}`, timeoutMs: 5000 },
        );
    } finally {
        await cdp.detach();
    }
}

module.exports = { renderedFonts };
