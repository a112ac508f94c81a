#include "escpos_job.hpp"

#include <algorithm>

namespace printer {
namespace {

// Many printers have a small receive buffer and a limit on one raster block;
// bands of this many rows print everywhere.
constexpr int kBandRows = 128;
constexpr int kFeedLinesPastTearBar = 4;

void append_little_endian16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string escpos_raster_job(const MonochromeBitmap& bitmap, bool cut) {
    std::string job = "\x1b\x40";  // ESC @: reset
    for (int top = 0; top < bitmap.height; top += kBandRows) {
        const int rows = std::min(kBandRows, bitmap.height - top);
        job += std::string("\x1d\x76\x30\x00", 4);  // GS v 0, normal scale
        append_little_endian16(job, bitmap.bytes_per_row);
        append_little_endian16(job, rows);
        const auto first = bitmap.bits.begin() + static_cast<std::ptrdiff_t>(top) * bitmap.bytes_per_row;
        job.append(first, first + static_cast<std::ptrdiff_t>(rows) * bitmap.bytes_per_row);
    }
    if (cut) {
        job += std::string("\x1d\x56\x42\x00", 4);  // GS V 66 0: feed to the cutter and cut
    } else {
        job += "\x1b\x64";  // ESC d n: feed the last lines past the tear bar
        job.push_back(static_cast<char>(kFeedLinesPastTearBar));
    }
    return job;
}

}  // namespace printer
