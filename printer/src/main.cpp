// The receipt printer program: printer.exe <encoded ticket> <language mode> [--copy]
//
// Prints one ticket where printer.json beside the program says, in the fonts
// of the folder "fonts" beside it, marked as a copy with --copy (a re-print),
// then writes one line saying what was done and exits 0. Anything wrong ends with one line
// on standard error and a non-zero exit status (see printer_error.hpp).

#include "printer_config.hpp"
#include "printer_error.hpp"
#include "program_location.hpp"
#include "receipt_layout.hpp"
#include "receipt_output.hpp"
#include "ticket_decoding.hpp"

#include <exception>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* kConfigFileName = "printer.json";
constexpr const char* kFontFolderName = "fonts";
constexpr std::string_view kCopyOption = "--copy";

int print_ticket(const char* encoded_ticket, const char* language_mode, printer::ReceiptKind kind) {
    using namespace printer;
    const Ticket ticket = decode_ticket(encoded_ticket);
    const Language language = language_from_mode(language_mode);
    const std::filesystem::path folder = program_folder();
    const PrinterConfig config = load_printer_config(folder / kConfigFileName);
    const ReceiptFonts fonts(folder / kFontFolderName);
    const RenderedReceipt receipt = lay_out_receipt(ticket, language, config.paper_width_dots, fonts, kind);
    std::cout << deliver_receipt(receipt, ticket.ticket_id, config) << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The first two arguments keep their places: callers and stored command
    // lines give exactly those two for a first print.
    if (argc != 3 && !(argc == 4 && argv[3] == kCopyOption)) {
        std::cerr << "printer: expected 2 arguments (encoded ticket, language mode) and optionally " << kCopyOption
                  << ", got " << (argc - 1) << std::endl;
        return static_cast<int>(printer::Failure::invalid_input);
    }
    const printer::ReceiptKind kind = argc == 4 ? printer::ReceiptKind::copy : printer::ReceiptKind::original;
    try {
        return print_ticket(argv[1], argv[2], kind);
    } catch (const printer::PrinterError& error) {
        std::cerr << "printer: " << error.what() << std::endl;
        return static_cast<int>(error.failure());
    } catch (const std::exception& error) {
        std::cerr << "printer: " << error.what() << std::endl;
        return static_cast<int>(printer::Failure::output);
    }
}
