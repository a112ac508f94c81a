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
    const double rupees = value.get<double>();
    if (!std::isfinite(rupees) || rupees <= 0 || rupees > double(kMaxAmount) / 100) return std::nullopt;
    const double cents = rupees * 100;
    const double rounded = std::round(cents);
    if (std::fabs(cents - rounded) > 1e-6) return std::nullopt;
    return static_cast<Paise>(rounded);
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

std::string amount_text(Paise amount) {
  return amount_json(amount).dump();
}

}  // namespace vantoria
