#pragma once
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/call.hpp"
#include "domain/money.hpp"
#include "domain/page_request.hpp"
#include "domain/payout.hpp"

namespace vantoria {

// The shared checks of request fields. Each throws a Refusal naming the
// field and what is wrong with it.

std::string required_text(const nlohmann::json& params, const char* field, std::size_t max_length = 200);
std::string optional_text(const nlohmann::json& params, const char* field, std::size_t max_length = 200);
// A password may hold anything but must not be empty.
std::string required_password(const nlohmann::json& params, const char* field);

// A positive integer id, given as a number or as digits.
std::int64_t required_id(const nlohmann::json& params, const char* field);
std::optional<std::int64_t> optional_id(const nlohmann::json& params, const char* field);
std::optional<std::int64_t> id_from_text(const std::string& text);
// A whole number from `lowest` to `highest`, given as a number or as digits;
// nothing when absent or empty.
std::optional<std::int64_t> integer_value(const nlohmann::json& params, const char* field, std::int64_t lowest,
                                          std::int64_t highest);

Paise required_amount(const nlohmann::json& params, const char* field);
// Like required_amount, but absent, empty or zero means nothing.
Paise amount_or_zero(const nlohmann::json& params, const char* field);

// A placement's `game_ids` (a list of draw ids) and `place` (the bets map:
// bet numbers to stakes).
std::vector<std::int64_t> required_game_ids(const nlohmann::json& params);
BetsMap required_bets(const nlohmann::json& params);

// `page` from 1 and `length` from 1 to 100.
PageRequest page_request(const nlohmann::json& params);
// A back-office list's `page` from 1 (default 1) and `page_size` from 1 to
// 100 (default 25); every row (up to a million) when it is asked for as CSV.
PageRequest list_page(const Call& call);
// A date "YYYY-MM-DD" in `field`; `fallback` when absent or empty (none:
// the field is required).
std::string date_field(const nlohmann::json& params, const char* field, const std::string& fallback = "");
// `from_date` and `to_date` (or the fields named), "YYYY-MM-DD", in order,
// at most a year apart.
DateRange date_range(const nlohmann::json& params, const char* from_field = "from_date",
                     const char* to_field = "to_date");

// Identity fields a request repeats (user_id, counter_id, username, ...)
// must name the counter of the token when present; the token decides whom
// the request acts for, so a mismatch is refused rather than obeyed.
void require_own_identity(const Call& call, std::initializer_list<const char*> id_fields,
                          std::initializer_list<const char*> username_fields);

}  // namespace vantoria
