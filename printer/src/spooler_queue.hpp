#pragma once

#include <string>
#include <string_view>

namespace printer {

// A printer of the Windows print spooler, named by its queue as the Printers
// settings show it; the machine's default printer when the name is empty.
// Throws PrinterError(output) when the name is empty and no printer is the
// default.
std::wstring chosen_spooler_queue(const std::string& configured_name);

// Hands the bytes to the queue as one document of data type RAW: the spooler
// passes them to the printer's port untouched, past the driver (the way an
// ESC/POS job reaches a receipt printer on USB). Returns once the spooler
// holds the whole document; a failure on the way withdraws it, so that no
// half receipt prints. Throws PrinterError(output) naming the queue.
void send_raw_document(const std::wstring& queue, const std::wstring& document_name, std::string_view bytes);

}  // namespace printer
