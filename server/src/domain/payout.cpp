#include "domain/payout.hpp"

namespace vantoria {

const char* bet_kind_name(BetKind kind) {
  switch (kind) {
    case BetKind::Digit: return "digit";
    case BetKind::Jodi: return "jodi";
    case BetKind::SinglePane: return "single_pane";
    case BetKind::DoublePane: return "double_pane";
    case BetKind::TriplePane: return "triple_pane";
  }
  return "";
}

Paise payout_for(Paise stake, BetKind kind, const PayoutRates& rates) { return stake * rates.of(kind) / 100; }

Paise winnings_for_draw(const BetsMap& bets, const DrawResult& result, const PayoutRates& rates) {
  Paise total = 0;
  for (const auto& [number, stake] : bets) {
    const auto kind = classify_bet_number(number);
    if (!kind) continue;
    int matches = 0;
    switch (*kind) {
      case BetKind::Digit: matches = (number[0] == result.single[0]) + (number[0] == result.close_single()); break;
      case BetKind::Jodi: matches = number == result.jodi; break;
      default: matches = (number == result.triple) + (number == result.triple2);
    }
    total += payout_for(stake, *kind, rates) * matches;
  }
  return total;
}

}  // namespace vantoria
