#pragma once

#include "cairo_handles.hpp"
#include "printer_resolution.hpp"

namespace printer {

// A laid-out receipt: black drawing on a transparent recording, in printer
// dots, ready to be replayed onto paper, an image or a PDF page.
struct RenderedReceipt {
    SurfaceHandle drawing;
    int width_dots = 0;
    int height_dots = 0;
    int unknown_glyphs = 0;  // characters no installed font could show
};

}  // namespace printer
