#pragma once

#include "monochrome_bitmap.hpp"

#include <string>

namespace printer {

// ESC/POS bytes that print the bitmap as raster images (GS v 0) in bands,
// after a printer reset (ESC @), then either cut the paper (GS V 66) or feed
// the receipt out to be torn off (ESC d).
std::string escpos_raster_job(const MonochromeBitmap& bitmap, bool cut);

}  // namespace printer
