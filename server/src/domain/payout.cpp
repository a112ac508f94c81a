#include "domain/payout.hpp"

namespace vantoria {

int payout_multiplier(BetKind kind) {
  switch (kind) {
    case BetKind::Digit: return 9;
    case BetKind::Jodi: return 90;
    case BetKind::SinglePane: return 140;
    case BetKind::DoublePane: return 280;
    case BetKind::TriplePane: return 700;
  }
  return 0;
}

Paise winnings_for_draw(const BetsMap& bets, const DrawResult& result) {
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
    total += stake * payout_multiplier(*kind) * matches;
  }
  return total;
}

}  // namespace vantoria
