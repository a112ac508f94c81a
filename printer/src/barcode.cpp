#include "barcode.hpp"

#include "printer_error.hpp"

#include <zint.h>

#include <cmath>
#include <memory>

namespace printer {
namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

[[noreturn]] void fail(const zint_symbol& symbol) {
    throw PrinterError(Failure::output, std::string("cannot make the barcode: ") + symbol.errtxt);
}

}  // namespace

BarcodeBars encode_code128(std::string_view content) {
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) throw PrinterError(Failure::output, "cannot make the barcode: out of memory");
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;  // the receipt prints the id itself, in its own font
    symbol->whitespace_width = 0;

    const auto* data = reinterpret_cast<const unsigned char*>(content.data());
    if (ZBarcode_Encode(symbol.get(), data, static_cast<int>(content.size())) >= ZINT_ERROR) fail(*symbol);
    // The vector form is zint's public view of the modules; its unit is a
    // fixed fraction of a module, recovered from the symbol's width.
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR) fail(*symbol);

    BarcodeBars result;
    result.width_in_modules = symbol->width;
    const double units_per_module = symbol->vector->width / symbol->width;
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next) {
        result.bars.push_back({static_cast<int>(std::lround(rect->x / units_per_module)),
                               static_cast<int>(std::lround(rect->width / units_per_module))});
    }
    return result;
}

}  // namespace printer
