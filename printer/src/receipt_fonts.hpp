#pragma once

#include <pango/pango.h>

#include <filesystem>

namespace printer {

// The fonts receipts are set in: every font file in one folder that travels
// with the program, and nothing else. Receipts then look the same on every
// counter, whatever the machine has installed, and the program starts without
// reading the system's whole font catalogue.
class ReceiptFonts {
public:
    // Throws PrinterError(configuration) when the folder holds no font.
    explicit ReceiptFonts(const std::filesystem::path& folder);
    ~ReceiptFonts();
    ReceiptFonts(const ReceiptFonts&) = delete;
    ReceiptFonts& operator=(const ReceiptFonts&) = delete;

    PangoFontMap* font_map() const { return font_map_; }

private:
    PangoFontMap* font_map_ = nullptr;
};

}  // namespace printer
