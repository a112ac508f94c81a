#pragma once

#include "ticket.hpp"

#include <cstddef>
#include <string_view>

namespace printer {

// Longest encoded ticket accepted: twice what a Windows command line can carry
// at all, and room for a thousand bet lines.
constexpr std::size_t kMaxEncodedTicketLength = 64 * 1024;

// Encoded ticket (base64 of the UTF-8 JSON text of the record) to a checked
// Ticket. Throws PrinterError(invalid_input) with the first fault found.
Ticket decode_ticket(std::string_view encoded);

}  // namespace printer
