#include "driver_drawing.hpp"

#include "printer_error.hpp"
#include "windows_failure.hpp"
#include "windows_text.hpp"

#include <cairo-win32.h>
#include <windows.h>

#include <cmath>

namespace printer {
namespace {

// The printer's device context for the whole document.
class PrinterDeviceContext {
public:
    explicit PrinterDeviceContext(const std::wstring& queue) {
        dc_ = ::CreateDCW(L"WINSPOOL", queue.c_str(), nullptr, nullptr);
        if (!dc_) fail_on_printer("cannot open the driver of the printer", queue);
    }
    ~PrinterDeviceContext() { ::DeleteDC(dc_); }
    PrinterDeviceContext(const PrinterDeviceContext&) = delete;
    PrinterDeviceContext& operator=(const PrinterDeviceContext&) = delete;

    HDC get() const { return dc_; }

private:
    HDC dc_ = nullptr;
};

// A document of the device context: ended when complete, aborted otherwise
// so that the spooler drops what it already has.
class PrintedDocument {
public:
    PrintedDocument(HDC dc, const std::wstring& name, const std::wstring& queue) : dc_(dc) {
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = name.c_str();
        if (::StartDocW(dc_, &info) <= 0) fail_on_printer("the spooler refused a document for the printer", queue);
    }
    ~PrintedDocument() {
        if (!ended_) ::AbortDoc(dc_);
    }
    PrintedDocument(const PrintedDocument&) = delete;
    PrintedDocument& operator=(const PrintedDocument&) = delete;

    bool end() {
        ended_ = true;
        return ::EndDoc(dc_) > 0;
    }

private:
    HDC dc_;
    bool ended_ = false;
};

}  // namespace

// Cairo's printing surface draws with GDI on the device context, in device
// units; it is created once the document has started, and each sheet is
// framed by StartPage and EndPage around cairo_surface_show_page.
void draw_through_printer_driver(const RenderedReceipt& receipt, const std::wstring& queue,
                                 const std::wstring& document_name) {
    const PrinterDeviceContext dc(queue);
    const double device_per_dot_x = ::GetDeviceCaps(dc.get(), LOGPIXELSX) / kDotsPerInch;
    const double device_per_dot_y = ::GetDeviceCaps(dc.get(), LOGPIXELSY) / kDotsPerInch;
    const double sheet_height_dots = ::GetDeviceCaps(dc.get(), VERTRES) / device_per_dot_y;
    if (device_per_dot_x <= 0 || sheet_height_dots < 1)
        throw PrinterError(Failure::output, "the printer " + utf8_from_utf16(queue) + " has no printable area");
    const int sheets = static_cast<int>(std::ceil(receipt.height_dots / sheet_height_dots));

    PrintedDocument document(dc.get(), document_name, queue);
    const SurfaceHandle surface(cairo_win32_printing_surface_create(dc.get()));
    for (int sheet = 0; sheet < sheets; ++sheet) {
        if (::StartPage(dc.get()) <= 0) fail_on_printer("the spooler refused a page for the printer", queue);
        {
            const ContextHandle cr(cairo_create(surface.get()));
            cairo_scale(cr.get(), device_per_dot_x, device_per_dot_y);
            cairo_translate(cr.get(), 0, -sheet * sheet_height_dots);
            cairo_set_source_surface(cr.get(), receipt.drawing.get(), 0, 0);
            cairo_paint(cr.get());
        }
        cairo_surface_show_page(surface.get());
        if (::EndPage(dc.get()) <= 0) fail_on_printer("the printer did not take a page of the document for", queue);
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PrinterError(Failure::output, "cannot draw the receipt for the printer " + utf8_from_utf16(queue) + ": " +
                                                cairo_status_to_string(cairo_surface_status(surface.get())));
    if (!document.end()) fail_on_printer("the spooler did not take the whole document for the printer", queue);
}

}  // namespace printer
