/*
 * Reads the fields of a request's JSON object for the endpoint handlers and turns them into typed
 * values, or throws a refusal. The private helpers carry the shared rules: present for fields that
 * must be there, checked_text for plain text, wrong for the message. Ids and paging all go through
 * integer_value. Nothing here keeps state or reads the store, so handlers can check their input
 * before any work starts.
 */
#include "api/params.hpp"

#include "domain/bet_numbers.hpp"
#include "domain/calendar.hpp"
#include "domain/refusal.hpp"

namespace vantoria {
namespace {

// Both limits are compared with the size of the list before its entries are read, so an oversized
// ticket is refused without looping over it.
constexpr std::size_t kMaxDrawsPerTicket = 200;
constexpr std::size_t kMaxBetsPerTicket = 1000;

// Null counts as missing. The result refers into params, so it must not outlive it.
const nlohmann::json& present(const nlohmann::json& params, const char* field) {
  const auto found = params.find(field);
  if (found == params.end() || found->is_null()) throw bad_input(std::string("The field '") + field + "' is missing");
  return *found;
}

// Only builds the refusal; the caller throws it.
Refusal wrong(const char* field, const char* what) {
  return bad_input(std::string("The field '") + field + "' " + what);
}

// Characters no name or text of ours has a use for: control characters,
// and those that are invisible or turn the text around (zero-width, joiners,
// direction marks, embeddings, overrides and isolates, the byte order mark).
bool hidden_character(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

// The text is valid UTF-8 (the JSON parser saw to that).
bool has_hidden_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, and the shifted mask keeps its payload bits. For E2 80 8B
    // the length is 3 and the mask 0x0F, leaving 2; the next two bytes add six bits each and make
    // 0x200B, a zero-width space, which is refused.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    if (hidden_character(c)) return true;
    i += length;
  }
  return false;
}

std::string checked_text(const nlohmann::json& value, const char* field, std::size_t max_length) {
  if (!value.is_string()) throw wrong(field, "must be text");
  const auto& text = value.get_ref<const std::string&>();
  // The limit counts bytes, not characters: an accented letter of two bytes uses up two.
  if (text.size() > max_length) throw wrong(field, "is too long");
  if (has_hidden_character(text)) throw wrong(field, "must not contain control or invisible characters");
  return text;
}

}  // namespace

// Missing, null and "" give an empty result, which callers replace with a default or refuse. Both
// 12 and "12" are accepted. 1.5, true and "-3" yield no value and are refused like a number out of
// range.
std::optional<std::int64_t> integer_value(const nlohmann::json& params, const char* field, std::int64_t lowest,
                                          std::int64_t highest) {
  const auto found = params.find(field);
  if (found == params.end() || found->is_null() || (found->is_string() && found->get_ref<const std::string&>().empty()))
    return std::nullopt;
  std::optional<std::int64_t> value;
  if (found->is_number_integer()) value = found->get<std::int64_t>();
  if (found->is_string()) value = id_from_text(found->get<std::string>());
  if (!value || *value < lowest || *value > highest)
    throw wrong(field,
                ("must be a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest)).c_str());
  return value;
}

std::string required_text(const nlohmann::json& params, const char* field, std::size_t max_length) {
  auto text = checked_text(present(params, field), field, max_length);
  if (text.empty()) throw wrong(field, "must not be empty");
  return text;
}

// An empty result can mean missing, null or sent empty; callers cannot tell these apart.
std::string optional_text(const nlohmann::json& params, const char* field, std::size_t max_length) {
  const auto found = params.find(field);
  if (found == params.end() || found->is_null()) return {};
  return checked_text(*found, field, max_length);
}

// Does not go through checked_text, so a password may contain control or invisible characters.
// Only its type, emptiness and length in bytes are checked.
std::string required_password(const nlohmann::json& params, const char* field) {
  const auto& value = present(params, field);
  if (!value.is_string()) throw wrong(field, "must be text");
  const auto& password = value.get_ref<const std::string&>();
  if (password.empty()) throw wrong(field, "must not be empty");
  if (password.size() > 1024) throw wrong(field, "is too long");
  return password;
}

std::optional<std::int64_t> id_from_text(const std::string& text) {
  // Fifteen digits fit in 64 bits, so stoll cannot overflow. Signs, spaces and decimals are turned
  // away; leading zeros are not, so "007" gives 7.
  if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(text);
}

std::int64_t required_id(const nlohmann::json& params, const char* field) {
  // Called for its refusal alone, so that a missing field is reported as missing. An empty string
  // passes it and is refused below as not being an id.
  present(params, field);
  const auto id = optional_id(params, field);
  if (!id) throw wrong(field, "must be an id");
  return *id;
}

std::optional<std::int64_t> optional_id(const nlohmann::json& params, const char* field) {
  // The upper bound is the largest number of 15 digits, so an id sent as a number has the same
  // limit as one sent as text.
  return integer_value(params, field, 1, 999'999'999'999'999);
}

Paise required_amount(const nlohmann::json& params, const char* field) {
  const auto amount = parse_amount(present(params, field));
  if (!amount) throw wrong(field, "must be a positive amount with at most two decimals");
  return *amount;
}

Paise amount_or_zero(const nlohmann::json& params, const char* field) {
  const auto found = params.find(field);
  // These forms mean no amount and are settled here, since required_amount asks for a positive
  // one. Any other value, "0.00" included, goes on to it.
  if (found == params.end() || found->is_null() || *found == 0 || *found == "0" || *found == "") return 0;
  return required_amount(params, field);
}

std::vector<std::int64_t> required_game_ids(const nlohmann::json& params) {
  const auto found = params.find("game_ids");
  if (found == params.end() || !found->is_array()) throw bad_input("The field 'game_ids' must be a list of draw ids");
  if (found->size() > kMaxDrawsPerTicket) throw bad_input("Too many draws in one ticket");
  std::vector<std::int64_t> ids;
  for (const auto& id : *found) {
    // Ids must be JSON numbers here; "12" is refused, although required_id would take it. Order
    // and duplicates are kept, and an empty list gives an empty result.
    if (!id.is_number_integer() || id.get<std::int64_t>() <= 0)
      throw bad_input("The field 'game_ids' must be a list of draw ids");
    ids.push_back(id.get<std::int64_t>());
  }
  return ids;
}

BetsMap required_bets(const nlohmann::json& params) {
  const auto found = params.find("place");
  if (found == params.end() || !found->is_object())
    throw bad_input("The field 'place' must map bet numbers to amounts");
  if (found->size() > kMaxBetsPerTicket) throw bad_input("Too many bets in one ticket");
  BetsMap bets;
  for (const auto& [number, amount] : found->items()) {
    // At most ten bytes of an unrecognised key are repeated in the message, however long the key
    // is.
    if (!classify_bet_number(number)) throw bad_input("'" + number.substr(0, 10) + "' is not a digit, jodi or pane");
    const auto stake = parse_stake(amount);
    // This tests whether a stake was parsed, not its value, so a stake of zero passes and stays in
    // the map.
    if (!stake) throw bad_input("The amount on " + number + " must be zero or positive with at most two decimals");
    bets[number] = *stake;
  }
  return bets;
}

PageRequest page_request(const nlohmann::json& params) {
  PageRequest page;
  page.number = integer_value(params, "page", 1, 100'000).value_or(1);
  page.length = integer_value(params, "length", 1, 100).value_or(12);
  return page;
}

// For a CSV the paging fields are not even read: the whole list is page 1 with a very high row
// limit. Otherwise the size field is page_size with a default of 25, where page_request reads
// length with a default of 12.
PageRequest list_page(const Call& call) {
  constexpr std::int64_t kMostCsvRows = 1'000'000;
  if (call.all_rows) return {1, kMostCsvRows};
  PageRequest page;
  page.number = integer_value(call.params, "page", 1, 100'000).value_or(1);
  page.length = integer_value(call.params, "page_size", 1, 100).value_or(25);
  return page;
}

// An empty fallback makes the field required. Otherwise a missing or empty field takes the
// fallback, which must then pass the same date check.
std::string date_field(const nlohmann::json& params, const char* field, const std::string& fallback) {
  auto date = fallback.empty() ? required_text(params, field, 10) : optional_text(params, field, 10);
  if (date.empty()) date = fallback;
  if (!parse_date(date)) throw wrong(field, "must be a date YYYY-MM-DD");
  return date;
}

DateRange date_range(const nlohmann::json& params, const char* from_field, const char* to_field) {
  DateRange range{required_text(params, from_field, 10), required_text(params, to_field, 10)};
  const auto from = parse_date(range.from), to = parse_date(range.to);
  if (!from) throw wrong(from_field, "must be a date YYYY-MM-DD");
  if (!to) throw wrong(to_field, "must be a date YYYY-MM-DD");
  if (*from > *to) throw bad_input("The date range ends before it starts");
  // The limit is on the difference, so 2024-01-01 to 2025-01-01, 366 days apart, is still
  // accepted. A range of a single day passes as well.
  if (*to - *from > 366) throw bad_input("The date range may span at most a year");
  return range;
}

// Fields that are missing or null are skipped, so naming oneself is optional. Ids are compared as
// text: for counter 7 both 7 and "7" match, while "07" and "" are refused. A username must be text
// and match exactly, case included.
void require_own_identity(const Call& call, std::initializer_list<const char*> id_fields,
                          std::initializer_list<const char*> username_fields) {
  const auto refuse = [] { return not_allowed("This request names another account"); };
  for (const char* field : id_fields) {
    const auto found = call.params.find(field);
    if (found == call.params.end() || found->is_null()) continue;
    const auto named = found->is_string() ? found->get<std::string>() : found->dump();
    if (named != std::to_string(call.me().id)) throw refuse();
  }
  for (const char* field : username_fields) {
    const auto found = call.params.find(field);
    if (found == call.params.end() || found->is_null()) continue;
    if (!found->is_string() || found->get_ref<const std::string&>() != call.me().username) throw refuse();
  }
}

}  // namespace vantoria
