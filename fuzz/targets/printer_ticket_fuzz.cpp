// The ticket argument of the printer program: base64 of the record's JSON,
// decoded and checked. A ticket that passes the checks must make a
// barcode: its id followed by one visible check character.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "barcode.hpp"
#include "check_character.hpp"
#include "fuzz_check.hpp"
#include "printer_error.hpp"
#include "ticket_decoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  printer::Ticket ticket;
  try {
    ticket = printer::decode_ticket(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const printer::PrinterError& error) {
    FUZZ_CHECK(error.failure() == printer::Failure::invalid_input);
    return 0;
  }
  const auto content = printer::barcode_content(ticket.ticket_id);
  FUZZ_CHECK(content.size() == ticket.ticket_id.size() + 1);
  FUZZ_CHECK(content.back() > ' ' && content.back() < 0x7F);
  const auto bars = printer::encode_code128(content);
  FUZZ_CHECK(bars.width_in_modules > 0 && !bars.bars.empty());
  return 0;
}
