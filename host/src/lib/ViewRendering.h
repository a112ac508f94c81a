#pragma once

// How the web views are drawn into their windows. Call before the first
// window is created.
//
// The terminal draws them in software unless QT_QUICK_BACKEND asks for
// another scene graph (QT_QUICK_BACKEND=rhi: through the graphics card).
// Counter machines often have no working graphics driver, and then the
// card's path runs on a software rasteriser on the program's main thread:
// about 25 ms for every frame of a full screen, frames that the engine's
// requests for the pages' own files queue behind. Drawn in software, the
// pages look the same and the game screen opens in a third of the time.
void chooseViewRendering();
