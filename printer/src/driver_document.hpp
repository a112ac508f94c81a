#pragma once

#include <windows.h>

#include <string>

namespace printer {

// A document printed through a printer's own Windows driver: the printer's
// device context with the document started on it, filled sheet by sheet.
// Unless finished, the document is aborted when this ends, so that the
// spooler drops what it already holds. Throws PrinterError(output) naming the
// queue when Windows refuses.
class DriverDocument {
public:
    DriverDocument(const std::wstring& queue, const std::wstring& name);
    ~DriverDocument();
    DriverDocument(const DriverDocument&) = delete;
    DriverDocument& operator=(const DriverDocument&) = delete;

    HDC device_context() const { return dc_; }

    // Device units of one receipt dot (kDotsPerInch), across and down.
    double device_units_per_dot_x() const { return units_per_dot_x_; }
    double device_units_per_dot_y() const { return units_per_dot_y_; }

    // Receipt dots that fit down one sheet, and the sheets a receipt takes.
    double sheet_height_dots() const { return sheet_height_dots_; }
    int sheets_for(int receipt_height_dots) const;

    void start_sheet();
    void end_sheet();
    void finish();

private:
    std::wstring queue_;
    HDC dc_ = nullptr;
    double units_per_dot_x_ = 0;
    double units_per_dot_y_ = 0;
    double sheet_height_dots_ = 0;
    bool finished_ = false;
};

}  // namespace printer
