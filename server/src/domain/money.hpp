#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantoria {

// Every amount is kept in paise (hundredths of a rupee) so sums are exact.
using Paise = std::int64_t;

// The largest single amount accepted anywhere: one crore rupees.
inline constexpr Paise kMaxAmount = 10'000'000'00;

// Reads a positive amount with at most two decimals ("10", "2.5", "12.25"),
// given as text or as a JSON number. Anything else, zero or above
// kMaxAmount yields nothing.
std::optional<Paise> parse_amount_text(std::string_view text);
std::optional<Paise> parse_amount(const nlohmann::json& value);

// A stake in a ticket's bets map: an amount as above, or zero (a motor the
// counter priced at nothing still lists its panes).
std::optional<Paise> parse_stake(const nlohmann::json& value);

// What one press of Bet stakes, as the terminal counts it: the sum of the
// bets rounded to ten paise (halves up), times the number of draws.
Paise play_total(Paise bets_sum, std::size_t draw_count);

// A JSON number without trailing zeros: 1000 paise -> 10, 250 -> 2.5.
nlohmann::json amount_json(Paise amount);

// Plain text of an amount, as the ledger remarks write it: "10", "2.5".
std::string amount_text(Paise amount);

}  // namespace vantoria
