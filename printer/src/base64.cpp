#include "base64.hpp"

#include "printer_error.hpp"

#include <array>

namespace printer {
namespace {

constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> make_sextet_table() {
    std::array<int, 256> table{};
    for (int& entry : table) entry = kNotInAlphabet;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr auto kSextet = make_sextet_table();

[[noreturn]] void fail(const std::string& why) {
    throw PrinterError(Failure::invalid_input, "ticket is not valid base64: " + why);
}

}  // namespace

std::string decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) fail("its length " + std::to_string(text.size()) + " is not a multiple of 4");

    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::size_t data_length = text.size() - padding;

    std::string bytes;
    bytes.reserve(data_length / 4 * 3 + 2);
    unsigned int accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < data_length; ++i) {
        const int sextet = kSextet[static_cast<unsigned char>(text[i])];
        if (sextet == kNotInAlphabet) fail("character " + std::to_string(i + 1) + " is outside the base64 alphabet");
        accumulator = (accumulator << 6) | static_cast<unsigned int>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((accumulator >> bits) & 0xFFu));
        }
    }
    return bytes;
}

}  // namespace printer
