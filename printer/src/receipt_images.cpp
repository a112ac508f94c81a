#include "receipt_images.hpp"

#include "printer_error.hpp"

#include <cairo-pdf.h>

namespace printer {
namespace {

void check_status(cairo_status_t status, const std::filesystem::path& path) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw PrinterError(Failure::output, "cannot write " + path.string() + ": " +
                                                cairo_status_to_string(status));
}

void paint_on_white(cairo_t* cr, const RenderedReceipt& receipt) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, receipt.drawing.get(), 0, 0);
    cairo_paint(cr);
}

}  // namespace

SurfaceHandle paint_receipt_image(const RenderedReceipt& receipt) {
    SurfaceHandle image(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, receipt.width_dots, receipt.height_dots));
    ContextHandle cr(cairo_create(image.get()));
    paint_on_white(cr.get(), receipt);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw PrinterError(Failure::output, std::string("cannot draw the receipt: ") +
                                                cairo_status_to_string(cairo_status(cr.get())));
    cairo_surface_flush(image.get());
    return image;
}

MonochromeBitmap threshold_to_monochrome(cairo_surface_t* image) {
    MonochromeBitmap bitmap;
    bitmap.width = cairo_image_surface_get_width(image);
    bitmap.height = cairo_image_surface_get_height(image);
    bitmap.bytes_per_row = (bitmap.width + 7) / 8;
    bitmap.bits.assign(static_cast<std::size_t>(bitmap.bytes_per_row) * bitmap.height, 0);

    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t pixel = row[x];
            const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
            const unsigned luminance = (299 * red + 587 * green + 114 * blue) / 1000;
            if (luminance < 128)
                bitmap.bits[static_cast<std::size_t>(y) * bitmap.bytes_per_row + x / 8] |=
                    static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
    }
    return bitmap;
}

void write_png_file(cairo_surface_t* image, const std::filesystem::path& path) {
    check_status(cairo_surface_write_to_png(image, path.string().c_str()), path);
}

void write_pdf_file(const RenderedReceipt& receipt, const std::filesystem::path& path) {
    const double points_per_dot = 72.0 / kDotsPerInch;
    SurfaceHandle pdf(cairo_pdf_surface_create(path.string().c_str(), receipt.width_dots * points_per_dot,
                                               receipt.height_dots * points_per_dot));
    {
        ContextHandle cr(cairo_create(pdf.get()));
        cairo_scale(cr.get(), points_per_dot, points_per_dot);
        paint_on_white(cr.get(), receipt);
        cairo_show_page(cr.get());
    }
    cairo_surface_finish(pdf.get());
    check_status(cairo_surface_status(pdf.get()), path);
}

}  // namespace printer
