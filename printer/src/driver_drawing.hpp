#pragma once

#include "rendered_receipt.hpp"

#include <string>

namespace printer {

// Draws the receipt through the printer's own Windows driver, at the
// printer's resolution, one sheet after another when it is longer than a
// sheet (a receipt printer's driver usually offers a page as long as the
// receipt). Throws PrinterError(output) naming the queue when Windows refuses.
void draw_through_printer_driver(const RenderedReceipt& receipt, const std::wstring& queue,
                                 const std::wstring& document_name);

}  // namespace printer
