#pragma once

#include <filesystem>
#include <string>

namespace printer {

// Where receipts go, as the file printer.json beside the program says.
struct PrinterConfig {
    enum class Output { files, escpos_device, cups_queue, spooler_queue };
    enum class CupsDocument { pdf, escpos };
    enum class SpoolerDocument { driver, escpos };

    Output output = Output::files;
    int paper_width_dots = 576;

    std::filesystem::path files_folder;   // files: PNG and PDF land here
    std::filesystem::path escpos_device;  // escpos: device (or file) to write to
    bool escpos_cut = true;
    std::string cups_queue;  // cups: destination name for lp
    CupsDocument cups_document = CupsDocument::pdf;
    std::string spooler_queue;  // spooler: Windows printer name, empty for the default printer
    SpoolerDocument spooler_document = SpoolerDocument::driver;
    bool spooler_cut = true;
};

// Reads the configuration; relative paths in it are taken from the folder the
// file is in. Throws PrinterError(configuration) naming the fault.
PrinterConfig load_printer_config(const std::filesystem::path& file);

}  // namespace printer
