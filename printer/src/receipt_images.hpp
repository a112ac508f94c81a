#pragma once

#include "monochrome_bitmap.hpp"
#include "rendered_receipt.hpp"

#include <filesystem>

namespace printer {

// The receipt on white, one pixel a printer dot.
SurfaceHandle paint_receipt_image(const RenderedReceipt& receipt);

// Thermal paper has no grey: a dot is black when the pixel is darker than half.
MonochromeBitmap threshold_to_monochrome(cairo_surface_t* image);

// Both throw PrinterError(output) when the file cannot be written.
void write_png_file(cairo_surface_t* image, const std::filesystem::path& path);
void write_pdf_file(const RenderedReceipt& receipt, const std::filesystem::path& path);

}  // namespace printer
