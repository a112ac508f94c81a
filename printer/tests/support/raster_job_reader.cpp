#include "raster_job_reader.hpp"

namespace printer_test {
namespace {

int little_endian16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

}  // namespace

std::optional<RasterJob> read_raster_job(const std::string& job) {
    const std::string reset("\x1b\x40", 2), band("\x1d\x76\x30\x00", 4);
    if (job.compare(0, reset.size(), reset) != 0) return std::nullopt;
    RasterJob result;
    std::size_t at = reset.size();
    while (job.size() >= at + 8 && job.compare(at, band.size(), band) == 0) {
        const int bytes_wide = little_endian16(job, at + 4);
        const int rows = little_endian16(job, at + 6);
        const std::size_t size = static_cast<std::size_t>(bytes_wide) * rows;
        if (result.bitmap.height > 0 && bytes_wide != result.bitmap.bytes_per_row) return std::nullopt;
        if (job.size() < at + 8 + size) return std::nullopt;
        result.bitmap.bytes_per_row = bytes_wide;
        result.bitmap.width = bytes_wide * 8;
        result.bitmap.height += rows;
        const auto first = job.begin() + static_cast<std::ptrdiff_t>(at + 8);
        result.bitmap.bits.insert(result.bitmap.bits.end(), first, first + static_cast<std::ptrdiff_t>(size));
        at += 8 + size;
    }
    result.ending = job.substr(at);
    return result;
}

}  // namespace printer_test
