#include "domain/bet_numbers.hpp"

#include <algorithm>

namespace vantoria {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Rank of a digit in pane order: 1..9, then 0.
int pane_rank(char digit) { return digit == '0' ? 10 : digit - '0'; }

}  // namespace

bool is_pane(std::string_view number) {
  return number.size() == 3 && all_digits(number) && pane_rank(number[0]) <= pane_rank(number[1]) &&
         pane_rank(number[1]) <= pane_rank(number[2]);
}

std::optional<BetKind> classify_bet_number(std::string_view number) {
  if (!all_digits(number)) return std::nullopt;
  if (number.size() == 1) return BetKind::Digit;
  if (number.size() == 2) return BetKind::Jodi;
  if (!is_pane(number)) return std::nullopt;
  if (number[0] == number[2]) return BetKind::TriplePane;
  if (number[0] == number[1] || number[1] == number[2]) return BetKind::DoublePane;
  return BetKind::SinglePane;
}

char pane_single(std::string_view pane) {
  const int sum = (pane[0] - '0') + (pane[1] - '0') + (pane[2] - '0');
  return static_cast<char>('0' + sum % 10);
}

}  // namespace vantoria
