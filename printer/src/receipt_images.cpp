#include "receipt_images.hpp"

#include "file_names.hpp"
#include "printer_error.hpp"

#include <cairo-pdf.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace printer {
namespace {

void check_status(cairo_status_t status, const std::filesystem::path& path) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw PrinterError(Failure::output, "cannot write " + utf8_text(path) + ": " + cairo_status_to_string(status));
}

void paint_on_white(cairo_t* cr, const RenderedReceipt& receipt) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, receipt.drawing.get(), 0, 0);
    cairo_paint(cr);
}

// The receipt is black on white: its grey level is all a pixel carries.
unsigned luminance(std::uint32_t rgb24_pixel) {
    const unsigned red = (rgb24_pixel >> 16) & 0xFF, green = (rgb24_pixel >> 8) & 0xFF, blue = rgb24_pixel & 0xFF;
    return (299 * red + 587 * green + 114 * blue) / 1000;
}

const std::uint32_t* image_row(cairo_surface_t* image, int y) {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                  static_cast<std::size_t>(y) * cairo_image_surface_get_stride(image));
}

cairo_status_t write_to_file(void* file, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length ? CAIRO_STATUS_SUCCESS
                                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

SurfaceHandle paint_receipt_image(const RenderedReceipt& receipt) {
    SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, receipt.width_dots, receipt.height_dots));
    ContextHandle cr(cairo_create(image.get()));
    paint_on_white(cr.get(), receipt);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw PrinterError(Failure::output,
                           std::string("cannot draw the receipt: ") + cairo_status_to_string(cairo_status(cr.get())));
    cairo_surface_flush(image.get());
    return image;
}

MonochromeBitmap threshold_to_monochrome(cairo_surface_t* image) {
    MonochromeBitmap bitmap;
    bitmap.width = cairo_image_surface_get_width(image);
    bitmap.height = cairo_image_surface_get_height(image);
    bitmap.bytes_per_row = (bitmap.width + 7) / 8;
    bitmap.bits.assign(static_cast<std::size_t>(bitmap.bytes_per_row) * bitmap.height, 0);
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < bitmap.width; ++x) {
            if (luminance(row[x]) < 128)
                bitmap.bits[static_cast<std::size_t>(y) * bitmap.bytes_per_row + x / 8] |=
                    static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
    }
    return bitmap;
}

// Eight-bit grey, fastest compression: a third of the data of a colour PNG and
// a fraction of the time, for an image that has no colour.
void write_png_file(cairo_surface_t* image, const std::filesystem::path& path) {
    const auto fail = [&](const std::string& why) {
        throw PrinterError(Failure::output, "cannot write " + utf8_text(path) + ": " + why);
    };
    const FileHandle file = create_file(path);
    if (!file) fail("cannot create the file");

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        fail("out of memory");
    }
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    std::vector<png_byte> grey(static_cast<std::size_t>(width));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fail("the PNG encoder failed");
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const png_uint_32 dots_per_metre = static_cast<png_uint_32>(kDotsPerInch / 0.0254 + 0.5);
    png_set_pHYs(png, info, dots_per_metre, dots_per_metre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = image_row(image, y);
        for (int x = 0; x < width; ++x) grey[x] = static_cast<png_byte>(luminance(row[x]));
        png_write_row(png, grey.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) fail("the disk refused the data");
}

void write_pdf_file(const RenderedReceipt& receipt, const std::filesystem::path& path) {
    const double points_per_dot = 72.0 / kDotsPerInch;
    const FileHandle file = create_file(path);
    if (!file) throw PrinterError(Failure::output, "cannot write " + utf8_text(path) + ": cannot create the file");
    SurfaceHandle pdf(cairo_pdf_surface_create_for_stream(
        write_to_file, file.get(), receipt.width_dots * points_per_dot, receipt.height_dots * points_per_dot));
    {
        ContextHandle cr(cairo_create(pdf.get()));
        cairo_scale(cr.get(), points_per_dot, points_per_dot);
        paint_on_white(cr.get(), receipt);
        cairo_show_page(cr.get());
    }
    cairo_surface_finish(pdf.get());
    check_status(cairo_surface_status(pdf.get()), path);
    if (std::fflush(file.get()) != 0 || std::ferror(file.get()))
        throw PrinterError(Failure::output, "cannot write " + utf8_text(path) + ": the disk refused the data");
}

}  // namespace printer
