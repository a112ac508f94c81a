/*
 * Checks base64 decoding, the search for ill-formed UTF-8 and the counting of code points against
 * literal bytes, with a round trip through the test encoder that covers all 256 byte values.
 */
#include "base64.hpp"
#include "printer_error.hpp"
#include "sample_tickets.hpp"
#include "utf8.hpp"

#include <gtest/gtest.h>

#include <optional>

TEST(Base64, DecodesEveryByteValueAtEveryPaddingLength) {
    std::string all_bytes;
    for (int value = 0; value < 256; ++value) all_bytes.push_back(static_cast<char>(value));
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        SCOPED_TRACE(length);
        // Takes the last bytes, so length 0 starts at the end and gives an empty text. Lengths 1,
        // 2 and 3 need two, one and no padding signs.
        const std::string bytes = all_bytes.substr(256 - length);
        EXPECT_EQ(printer::decode_base64(printer_test::encode_base64(bytes)), bytes);
    }
}

TEST(Base64, KnownVectorsOfTheStandard) {
    EXPECT_EQ(printer::decode_base64("Zm9vYmFy"), "foobar");
    EXPECT_EQ(printer::decode_base64("Zm9vYg=="), "foob");
    EXPECT_EQ(printer::decode_base64("Zm9vYmE="), "fooba");
    // Covers the two signs that are not letters or digits: 62, 63, 62, 63 in six bits each regroup
    // to fb ff bf.
    EXPECT_EQ(printer::decode_base64("+/+/"), "\xfb\xff\xbf");
}

TEST(Utf8, FindsTheFirstIllFormedByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> first_invalid;
    };
    // The expected index is where the bad sequence starts, not the byte that breaks it: "ok" and a
    // cut sequence give 2. The split literal keeps the "a" from being read as another hex digit.
    const Case cases[] = {
        {"ASCII", "Vantoria 128x10", std::nullopt},
        {"two, three and four byte forms", "\xc3\xa9 \xe0\xa4\xae \xf0\x9f\x8e\xb2", std::nullopt},
        {"last code point", "\xf4\x8f\xbf\xbf", std::nullopt},
        {"lone continuation byte", "ab\x80", 2},
        {"overlong slash", "\xc0\xaf", 0},
        {"overlong three-byte form", "x\xe0\x80\xaf", 1},
        {"UTF-16 surrogate", "\xed\xa0\x80", 0},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 0},
        {"lead byte F5", "\xf5\x80\x80\x80", 0},
        {"sequence cut at the end", "ok\xe0\xa4", 2},
        {"continuation replaced by ASCII",
         "\xe0\xa4"
         "a",
         0},
        {"embedded NUL is well formed", std::string("a\0b", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printer::first_invalid_utf8_byte(c.bytes), c.first_invalid);
    }
}

TEST(Utf8, CountsCodePoints) {
    EXPECT_EQ(printer::count_code_points(""), 0u);
    EXPECT_EQ(printer::count_code_points("128x10"), 6u);
    // Vowel signs count on their own: five code points in 15 bytes.
    EXPECT_EQ(printer::count_code_points("बाजार"), 5u);
    EXPECT_EQ(printer::count_code_points("\xf0\x9f\x8e\xb2!"), 2u);
}
