#include "receipt_output.hpp"

#include "printer_error.hpp"

namespace printer {

std::string deliver_receipt(const RenderedReceipt& receipt, const std::string& ticket_id, const PrinterConfig& config) {
    switch (config.output) {
        case PrinterConfig::Output::files:
            return write_receipt_files(receipt, ticket_id, config.files_folder);
        case PrinterConfig::Output::escpos_device:
            return print_on_escpos_device(receipt, ticket_id, config.escpos_device, config.escpos_cut);
        case PrinterConfig::Output::cups_queue:
            return print_on_cups_queue(receipt, ticket_id, config.cups_queue, config.cups_document);
        case PrinterConfig::Output::spooler_queue:
#ifdef _WIN32
            return print_on_spooler_queue(receipt, ticket_id, config.spooler_queue, config.spooler_document,
                                          config.spooler_cut);
#else
            throw PrinterError(Failure::configuration,
                               "output \"spooler\" is the Windows print spooler; on this system use \"cups\"");
#endif
    }
    return {};
}

}  // namespace printer
