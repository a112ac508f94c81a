#pragma once

#include <string_view>
#include <vector>

namespace printer {

// A one-row barcode as runs of dark modules; positions and widths in modules.
struct BarcodeBars {
    struct Bar {
        int start;
        int width;
    };
    int width_in_modules = 0;  // the symbol itself, without quiet zones
    std::vector<Bar> bars;
};

// Code 128 of the given ASCII content. Throws PrinterError(output) when zint
// refuses it.
BarcodeBars encode_code128(std::string_view content);

}  // namespace printer
