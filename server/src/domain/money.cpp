#include "domain/money.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vantoria {

std::optional<Paise> parse_amount_text(std::string_view text) {
  const auto dot = text.find('.');
  const auto whole = text.substr(0, dot);
  const auto fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  const auto all_digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || whole.size() > 12 || !all_digits(whole)) return std::nullopt;
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 2 || !all_digits(fraction)))
    return std::nullopt;
  Paise rupees = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), rupees);
  Paise cents = 0;
  for (std::size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  const Paise amount = rupees * 100 + cents;
  if (amount <= 0 || amount > kMaxAmount) return std::nullopt;
  return amount;
}

std::optional<Paise> parse_amount(const nlohmann::json& value) {
  if (value.is_string()) return parse_amount_text(value.get_ref<const std::string&>());
  if (value.is_number_integer()) {
    const auto rupees = value.get<std::int64_t>();
    if (rupees <= 0 || rupees > kMaxAmount / 100) return std::nullopt;
    return rupees * 100;
  }
  if (value.is_number_float()) {
    // Read as the decimal that was written, to the 15 digits a double holds
    // exactly (so a client's 0.1 + 0.2 is 0.3, but 1.0000000001 stays what
    // it is and 1e-9 is no amount), under the rules of amounts sent as text.
    const double rupees = value.get<double>();
    if (!std::isfinite(rupees) || rupees <= 0) return std::nullopt;
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), rupees, std::chars_format::general, 15);
    if (written.ec != std::errc()) return std::nullopt;
    return parse_amount_text(std::string_view(text, written.ptr - text));
  }
  return std::nullopt;
}

std::optional<Paise> parse_stake(const nlohmann::json& value) {
  const bool zero = (value.is_number() && value.get<double>() == 0.0) || (value.is_string() && value == "0");
  return zero ? std::optional<Paise>(0) : parse_amount(value);
}

Paise play_total(Paise bets_sum, std::size_t draw_count) {
  const Paise rounded = (bets_sum + 5) / 10 * 10;
  return rounded * static_cast<Paise>(draw_count);
}

nlohmann::json amount_json(Paise amount) {
  if (amount % 100 == 0) return amount / 100;
  return static_cast<double>(amount) / 100.0;
}

std::string amount_text(Paise amount) { return amount_json(amount).dump(); }

}  // namespace vantoria
