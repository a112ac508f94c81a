#pragma once

#include <string>
#include <string_view>

namespace printer {

// Windows names printers, documents and files in UTF-16; this program keeps
// text in UTF-8. Both throw PrinterError(configuration) on text that is not
// valid in its encoding.
std::wstring utf16_from_utf8(std::string_view text);
std::string utf8_from_utf16(std::wstring_view text);

}  // namespace printer
