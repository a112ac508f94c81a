#include "ticket_decoding.hpp"

#include "base64.hpp"
#include "printer_error.hpp"
#include "ticket_validation.hpp"
#include "utf8.hpp"

#include <nlohmann/json.hpp>

namespace printer {
namespace {

[[noreturn]] void fail(const std::string& why) { throw PrinterError(Failure::invalid_input, why); }

}  // namespace

Ticket decode_ticket(std::string_view encoded) {
    if (encoded.size() > kMaxEncodedTicketLength)
        fail("ticket is too long: " + std::to_string(encoded.size()) + " characters, at most " +
             std::to_string(kMaxEncodedTicketLength));

    const std::string json_text = decode_base64(encoded);
    if (const auto bad = first_invalid_utf8_byte(json_text))
        fail("ticket is not valid UTF-8: ill-formed byte at offset " + std::to_string(*bad));

    const nlohmann::json record = nlohmann::json::parse(json_text, nullptr, false);
    if (record.is_discarded()) fail("ticket is not valid JSON");
    if (!record.is_object()) fail("ticket is not a JSON object");
    return ticket_from_record(record);
}

}  // namespace printer
