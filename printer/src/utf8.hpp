#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace printer {

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF are ill-formed),
// or nothing when the whole text is valid.
std::optional<std::size_t> first_invalid_utf8_byte(std::string_view bytes);

// Number of code points in text already known to be valid UTF-8.
std::size_t count_code_points(std::string_view valid_utf8);

}  // namespace printer
