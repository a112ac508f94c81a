#pragma once

#include "monochrome_bitmap.hpp"

#include <optional>
#include <string>

namespace printer_test {

// An ESC/POS raster job taken apart: the image its GS v 0 bands print (as
// wide as whole bytes of a row), and the bytes after the last band (the cut
// or the feed).
struct RasterJob {
    printer::MonochromeBitmap bitmap;
    std::string ending;
};

// Nothing when the job does not begin with a reset (ESC @), or its bands
// differ in width or run past its end.
std::optional<RasterJob> read_raster_job(const std::string& job);

}  // namespace printer_test
