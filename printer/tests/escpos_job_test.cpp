/*
 * Compares raster print jobs byte for byte on a tiny bitmap, then walks through the bands of a
 * tall one.
 */
#include "escpos_job.hpp"

#include <gtest/gtest.h>

namespace {

printer::MonochromeBitmap blank_bitmap(int width, int height) {
    printer::MonochromeBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Rounds up to whole bytes: 10 dots take 17 / 8 = 2 bytes, 576 dots take 72.
    bitmap.bytes_per_row = (width + 7) / 8;
    bitmap.bits.assign(static_cast<std::size_t>(bitmap.bytes_per_row) * height, 0);
    return bitmap;
}

}  // namespace

TEST(EscposJob, ResetsPrintsOneRasterBlockAndCuts) {
    printer::MonochromeBitmap bitmap = blank_bitmap(10, 3);  // two bytes a row
    // Row one sets the first and the tenth dot, row three all ten; the low six bits of each second
    // byte are padding.
    bitmap.bits = {0x80, 0x40, 0x00, 0x00, 0xff, 0xc0};

    const std::string expected = std::string("\x1b\x40", 2) +          // ESC @
                                 std::string("\x1d\x76\x30\x00", 4) +  // GS v 0, normal
                                 std::string("\x02\x00\x03\x00", 4) +  // 2 bytes wide, 3 rows
                                 std::string("\x80\x40\x00\x00\xff\xc0", 6) +
                                 std::string("\x1d\x56\x42\x00", 4);  // GS V 66 0
    EXPECT_EQ(printer::escpos_raster_job(bitmap, true), expected);
}

TEST(EscposJob, SplitsTallReceiptsIntoBandsAndFeedsWhenNotCutting) {
    const printer::MonochromeBitmap bitmap = blank_bitmap(576, 300);
    const std::string job = printer::escpos_raster_job(bitmap, false);

    // Skips the two bytes of ESC @.
    std::size_t at = 2;
    int rows_seen = 0;
    std::vector<int> band_heights;
    while (job.compare(at, 4, std::string("\x1d\x76\x30\x00", 4)) == 0) {
        // Sizes come low byte first. The casts keep a byte such as 0x80, the 128 rows of a full
        // band, from turning negative where char is signed.
        const int bytes_wide = static_cast<unsigned char>(job[at + 4]) | static_cast<unsigned char>(job[at + 5]) << 8;
        const int rows = static_cast<unsigned char>(job[at + 6]) | static_cast<unsigned char>(job[at + 7]) << 8;
        EXPECT_EQ(bytes_wide, 72);
        band_heights.push_back(rows);
        rows_seen += rows;
        // Steps over the 8 header bytes and the dots, 8 + 72 x 128 = 9224 for a full band. After
        // the last band the header no longer matches and the loop ends.
        at += 8 + static_cast<std::size_t>(bytes_wide) * rows;
    }
    EXPECT_EQ(rows_seen, 300);
    EXPECT_EQ(band_heights, (std::vector<int>{128, 128, 44}));
    EXPECT_EQ(job.substr(at), std::string("\x1b\x64\x04", 3));  // ESC d 4, no cut
}
