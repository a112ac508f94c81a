#pragma once

#include "ticket.hpp"

#include <cstddef>
#include <string_view>

namespace printer {

// Longest encoded ticket accepted. The terminal's own command line is capped
// far below this; anything longer is not a ticket.
constexpr std::size_t kMaxEncodedTicketLength = 256 * 1024;

// Encoded ticket (base64 of the UTF-8 JSON text of the record) to a checked
// Ticket. Throws PrinterError(invalid_input) with the first fault found.
Ticket decode_ticket(std::string_view encoded);

}  // namespace printer
