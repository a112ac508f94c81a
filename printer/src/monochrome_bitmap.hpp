#pragma once

#include <cstdint>
#include <vector>

namespace printer {

// One bit a dot, 1 = black, rows padded to whole bytes, most significant bit
// leftmost: the raster layout thermal printers take.
struct MonochromeBitmap {
    int width = 0;
    int height = 0;
    int bytes_per_row = 0;
    std::vector<std::uint8_t> bits;

    bool is_black(int x, int y) const {
        return (bits[static_cast<std::size_t>(y) * bytes_per_row + x / 8] >> (7 - x % 8)) & 1u;
    }
};

}  // namespace printer
