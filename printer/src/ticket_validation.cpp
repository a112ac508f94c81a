#include "ticket_validation.hpp"

#include "printer_error.hpp"
#include "utf8.hpp"

#include <nlohmann/json.hpp>

namespace printer {
namespace {

[[noreturn]] void fail(const std::string& field, const std::string& why) {
    throw PrinterError(Failure::invalid_input, "ticket field \"" + field + "\" " + why);
}

const nlohmann::json& field_of(const nlohmann::json& record, const std::string& field) {
    const auto found = record.find(field);
    if (found == record.end()) fail(field, "is missing");
    return *found;
}

std::string checked_text(const nlohmann::json& value, const std::string& field) {
    if (!value.is_string()) fail(field, "is not text");
    const auto& text = value.get_ref<const std::string&>();
    if (count_code_points(text) > kMaxTextLength)
        fail(field, "is longer than " + std::to_string(kMaxTextLength) + " characters");
    return text;
}

std::string text_field(const nlohmann::json& record, const std::string& field) {
    return checked_text(field_of(record, field), field);
}

std::vector<std::string> text_list_field(const nlohmann::json& record, const std::string& field,
                                         std::size_t max_entries) {
    const nlohmann::json& value = field_of(record, field);
    if (!value.is_array()) fail(field, "is not an array of texts");
    if (value.size() > max_entries) fail(field, "has more than " + std::to_string(max_entries) + " entries");
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
        texts.push_back(checked_text(value[i], field + "[" + std::to_string(i) + "]"));
    return texts;
}

// The id travels back through a barcode scanner typing like a keyboard, so it
// must be plain printable ASCII without spaces (Code 128 carries it as is).
std::string ticket_id_field(const nlohmann::json& record) {
    const std::string field = "ticket_id";
    std::string id = text_field(record, field);
    if (id.empty()) fail(field, "is empty");
    if (id.size() > kMaxTicketIdLength)
        fail(field, "is longer than " + std::to_string(kMaxTicketIdLength) + " characters");
    for (const char c : id)
        if (c < '!' || c > '~') fail(field, "may hold only printable ASCII characters without spaces");
    return id;
}

}  // namespace

Ticket ticket_from_record(const nlohmann::json& record) {
    Ticket ticket;
    ticket.company_name = text_field(record, "company_name");
    ticket.date = text_field(record, "date");
    ticket.draw_time = text_field(record, "draw_time");
    ticket.ticket_id = ticket_id_field(record);
    ticket.ticket_time = text_field(record, "ticket_time");
    ticket.counter_name = text_field(record, "counter_name");
    ticket.bazar_name = text_field(record, "bazar_name");
    ticket.table = text_list_field(record, "table", kMaxBetLines);
    ticket.game_time = text_list_field(record, "game_time", kMaxDrawTimes);
    ticket.total_points = text_field(record, "total_points");
    return ticket;
}

}  // namespace printer
