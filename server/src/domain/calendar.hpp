#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vantoria {

// Days since 1970-01-01 for a valid "YYYY-MM-DD"; nothing otherwise.
std::optional<int> parse_date(std::string_view text);
std::string format_date(int days_since_epoch);

}  // namespace vantoria
