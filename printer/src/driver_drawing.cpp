#include "driver_drawing.hpp"

#include "driver_document.hpp"
#include "printer_error.hpp"
#include "windows_text.hpp"

#include <cairo-win32.h>

namespace printer {

// Cairo's printing surface draws with GDI on the device context, in device
// units; it is made once the document has started, and each sheet is framed
// by StartPage and EndPage around cairo_surface_show_page.
void draw_through_printer_driver(const RenderedReceipt& receipt, const std::wstring& queue,
                                 const std::wstring& document_name) {
    DriverDocument document(queue, document_name);
    const SurfaceHandle surface(cairo_win32_printing_surface_create(document.device_context()));
    const int sheets = document.sheets_for(receipt.height_dots);
    for (int sheet = 0; sheet < sheets; ++sheet) {
        document.start_sheet();
        {
            const ContextHandle cr(cairo_create(surface.get()));
            cairo_scale(cr.get(), document.device_units_per_dot_x(), document.device_units_per_dot_y());
            cairo_translate(cr.get(), 0, -sheet * document.sheet_height_dots());
            cairo_set_source_surface(cr.get(), receipt.drawing.get(), 0, 0);
            cairo_paint(cr.get());
        }
        cairo_surface_show_page(surface.get());
        document.end_sheet();
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PrinterError(Failure::output, "cannot draw the receipt for the printer " + utf8_from_utf16(queue) + ": " +
                                                cairo_status_to_string(cairo_surface_status(surface.get())));
    document.finish();
}

}  // namespace printer
