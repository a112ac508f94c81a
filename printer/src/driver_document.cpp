#include "driver_document.hpp"

#include "printer_error.hpp"
#include "printer_resolution.hpp"
#include "windows_failure.hpp"
#include "windows_text.hpp"

#include <cmath>

namespace printer {

DriverDocument::DriverDocument(const std::wstring& queue, const std::wstring& name) : queue_(queue) {
    dc_ = ::CreateDCW(nullptr, queue.c_str(), nullptr, nullptr);
    if (!dc_) fail_on_printer("cannot open the driver of the printer", queue);
    units_per_dot_x_ = ::GetDeviceCaps(dc_, LOGPIXELSX) / kDotsPerInch;
    units_per_dot_y_ = ::GetDeviceCaps(dc_, LOGPIXELSY) / kDotsPerInch;
    if (units_per_dot_y_ > 0) sheet_height_dots_ = ::GetDeviceCaps(dc_, VERTRES) / units_per_dot_y_;
    if (units_per_dot_x_ <= 0 || sheet_height_dots_ < 1) {
        ::DeleteDC(dc_);
        throw PrinterError(Failure::output, "the printer " + utf8_from_utf16(queue) + " has no printable area");
    }
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name.c_str();
    if (::StartDocW(dc_, &info) <= 0) {
        const DWORD error = ::GetLastError();
        ::DeleteDC(dc_);
        fail_on_printer("the spooler refused a document for the printer", queue, error);
    }
}

DriverDocument::~DriverDocument() {
    if (!finished_) ::AbortDoc(dc_);
    ::DeleteDC(dc_);
}

int DriverDocument::sheets_for(int receipt_height_dots) const {
    return static_cast<int>(std::ceil(receipt_height_dots / sheet_height_dots_));
}

void DriverDocument::start_sheet() {
    if (::StartPage(dc_) <= 0) fail_on_printer("the spooler refused a page for the printer", queue_);
}

void DriverDocument::end_sheet() {
    if (::EndPage(dc_) <= 0) fail_on_printer("the printer did not take a page of the document for", queue_);
}

void DriverDocument::finish() {
    finished_ = ::EndDoc(dc_) > 0;
    if (!finished_) fail_on_printer("the spooler did not take the whole document for the printer", queue_);
}

}  // namespace printer
