#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "domain/bet_numbers.hpp"
#include "domain/draw_result.hpp"
#include "domain/money.hpp"

namespace vantoria {

// Bet number -> amount staked on it in each draw of the ticket.
using BetsMap = std::map<std::string, Paise>;

inline constexpr std::array<BetKind, 5> kBetKinds = {BetKind::Digit, BetKind::Jodi, BetKind::SinglePane,
                                                     BetKind::DoublePane, BetKind::TriplePane};

// The name of a bet kind in the operator's settings and reports.
const char* bet_kind_name(BetKind kind);

// How many times its stake a winning bet returns, per bet kind, in
// hundredths (900: nine times), so that the operator may pay 9.5 times.
// The defaults are the house's standard table.
struct PayoutRates {
  std::array<std::int64_t, kBetKinds.size()> hundredths = {900, 9'000, 14'000, 28'000, 70'000};

  std::int64_t of(BetKind kind) const { return hundredths[static_cast<std::size_t>(kind)]; }
  std::int64_t& of(BetKind kind) { return hundredths[static_cast<std::size_t>(kind)]; }
  bool operator==(const PayoutRates&) const = default;
};

// What one match of a bet returns: stake times rate, down to the paisa.
Paise payout_for(Paise stake, BetKind kind, const PayoutRates& rates);

// What a ticket's bets win in one draw with a complete result. Every bet is
// matched against both halves: a digit against the open and the close
// single, a pane against the open and the close pane, a jodi against the
// jodi; each match pays payout_for its stake.
Paise winnings_for_draw(const BetsMap& bets, const DrawResult& result, const PayoutRates& rates = {});

}  // namespace vantoria
