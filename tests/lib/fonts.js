'use strict';
// The font faces the engine actually used to draw an element's own text, as
// the DevTools protocol reports them (family names, most glyphs first).
async function renderedFonts(page, selector) {
    const cdp = await page.createCDPSession();
    try {
        await cdp.send('DOM.enable');
        await cdp.send('CSS.enable');
        const { root } = await cdp.send('DOM.getDocument');
        const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
        if (!nodeId) throw new Error(`no element ${selector}`);
        const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
        return fonts.sort((a, b) => b.glyphCount - a.glyphCount).map(font => font.familyName);
    } finally {
        await cdp.detach();
    }
}

module.exports = { renderedFonts };
