#pragma once

#include "ticket.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>

namespace printer {

constexpr std::size_t kMaxTextLength = 200;     // code points in any one text
constexpr std::size_t kMaxTicketIdLength = 48;  // must fit a scannable barcode
constexpr std::size_t kMaxBetLines = 1000;
constexpr std::size_t kMaxDrawTimes = 100;

// Checks that the record has every field with the right type and a sane size
// and copies it out. Fields the record does not know are ignored.
// Throws PrinterError(invalid_input) naming the offending field.
Ticket ticket_from_record(const nlohmann::json& record);

}  // namespace printer
