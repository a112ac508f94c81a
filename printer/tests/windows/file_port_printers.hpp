#pragma once

#include <filesystem>
#include <string>

namespace printer_test {

// Printers of the local spooler whose port is a file in a folder of their
// own: the bytes a RAW document sends are exactly what lands in the file,
// which the spooler replaces with each document. Made for Wine's spooler,
// which prints each document to the port before EndDocPrinter returns. Its
// printers need a driver even for RAW documents; Wine's PostScript driver is
// the one it has, here with sheets 80 mm by 100 mm at 300 dpi, so that what
// is drawn through the driver arrives as PostScript, a page for each sheet.
class FilePortPrinters {
public:
    FilePortPrinters();
    ~FilePortPrinters();
    FilePortPrinters(const FilePortPrinters&) = delete;
    FilePortPrinters& operator=(const FilePortPrinters&) = delete;

    // Adds a printer of that name; its port file starts out missing.
    void add(const std::wstring& name);

    // What the printer's last document sent to the port; the file is removed,
    // so that the next document is seen alone. Empty when nothing came.
    std::string take_printed(const std::wstring& name) const;

private:
    std::filesystem::path port_of(const std::wstring& name) const;

    std::filesystem::path folder_;
};

}  // namespace printer_test
