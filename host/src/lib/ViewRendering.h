#pragma once

#include "RenderingPath.h"

#include <optional>

// How the web views are drawn into their windows. Call before the first
// window is created.
//
// QT_QUICK_BACKEND, when set, decides (QT_QUICK_BACKEND=rhi: through the
// graphics card, =software: in software). Otherwise the installation's
// config.json does (VIEW_RENDERING), and without it the platform's default:
//
// - Linux: software. Counter machines often have no working graphics
//   driver, and then the card's path runs on a software rasteriser on the
//   program's main thread: about 25 ms for every frame of a full screen,
//   frames that the engine's requests for the pages' own files queue behind.
//   Drawn in software, the pages look the same and the game screen opens in
//   a third of the time.
// - Windows: hardware, through Direct3D, which Windows provides on every PC
//   (its own software device where the card has no driver). An
//   installation whose driver misdraws or is slow sets
//   "VIEW_RENDERING": "software".
void chooseViewRendering(std::optional<RenderingPath> configured);
