#pragma once

#include <string>
#include <string_view>

namespace printer {

// The character printed after the ticket id inside the barcode. Scanners
// deliver the id plus this one character, and the terminal drops the last
// character of a scan, so it must always be exactly one visible character.
//
// Rule: ISO/IEC 7064 MOD 37,36 (hybrid system) over the id. Each id character
// takes a value: digits 0-9 are 0-9, letters A-Z (either case) are 10-35, any
// other printable character is its ASCII code mod 36. The result 0-35 is written
// with the same alphabet "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ". It catches
// every single wrong character and every swap of two neighbouring characters of
// an alphanumeric id, and never yields white space.
char check_character(std::string_view ticket_id);

// What the barcode encodes: the ticket id followed by its check character.
std::string barcode_content(std::string_view ticket_id);

}  // namespace printer
