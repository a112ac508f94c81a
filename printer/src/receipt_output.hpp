#pragma once

#include "printer_config.hpp"
#include "rendered_receipt.hpp"

#include <string>

namespace printer {

// Sends the receipt where the configuration says and returns one line saying
// what was done. Throws PrinterError(output) unless it was really written or
// handed to the printer.
std::string deliver_receipt(const RenderedReceipt& receipt, const std::string& ticket_id, const PrinterConfig& config);

// The destinations.
std::string write_receipt_files(const RenderedReceipt& receipt, const std::string& ticket_id,
                                const std::filesystem::path& folder);
std::string print_on_escpos_device(const RenderedReceipt& receipt, const std::string& ticket_id,
                                   const std::filesystem::path& device, bool cut);
std::string print_on_cups_queue(const RenderedReceipt& receipt, const std::string& ticket_id, const std::string& queue,
                                PrinterConfig::CupsDocument document);
#ifdef _WIN32
std::string print_on_spooler_queue(const RenderedReceipt& receipt, const std::string& ticket_id,
                                   const std::string& queue, PrinterConfig::SpoolerDocument document, bool cut);
#endif

}  // namespace printer
