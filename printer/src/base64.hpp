#pragma once

#include <string>
#include <string_view>

namespace printer {

// Decodes standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
// Throws PrinterError(invalid_input) naming the first fault found.
std::string decode_base64(std::string_view text);

}  // namespace printer
