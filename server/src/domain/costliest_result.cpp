#include "domain/costliest_result.hpp"

#include <array>
#include <string>

namespace vantoria {
namespace {

Paise stake_on(const BetsMap& stakes, const std::string& number) {
  const auto found = stakes.find(number);
  return found == stakes.end() ? 0 : found->second;
}

struct BestPane {
  std::string pane;
  Paise pays = -1;
};

}  // namespace

DrawResult costliest_result(const BetsMap& stakes, const PayoutRates& rates) {
  // The costliest pane of each single: its own payout and its single's.
  std::array<BestPane, 10> best;
  for (int n = 0; n < 1000; ++n) {
    const auto pane = std::to_string(1000 + n).substr(1);
    const auto kind = classify_bet_number(pane);
    if (!kind) continue;
    const char single = pane_single(pane);
    const Paise pays = payout_for(stake_on(stakes, pane), *kind, rates) +
                       payout_for(stake_on(stakes, std::string(1, single)), BetKind::Digit, rates);
    auto& slot = best[static_cast<std::size_t>(single - '0')];
    if (pays > slot.pays) slot = {pane, pays};
  }
  std::string open_pane, close_pane;
  Paise most = -1;
  for (const auto& open : best)
    for (const auto& close : best) {
      const std::string jodi{pane_single(open.pane), pane_single(close.pane)};
      const Paise pays = open.pays + close.pays + payout_for(stake_on(stakes, jodi), BetKind::Jodi, rates);
      if (pays > most) {
        most = pays;
        open_pane = open.pane;
        close_pane = close.pane;
      }
    }
  return *make_draw_result(open_pane, close_pane);
}

}  // namespace vantoria
