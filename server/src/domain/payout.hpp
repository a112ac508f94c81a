#pragma once
#include <map>
#include <string>

#include "domain/bet_numbers.hpp"
#include "domain/draw_result.hpp"
#include "domain/money.hpp"

namespace vantoria {

// Bet number -> amount staked on it in each draw of the ticket.
using BetsMap = std::map<std::string, Paise>;

// How many times its stake a winning bet returns.
int payout_multiplier(BetKind kind);

// What a ticket's bets win in one draw with a complete result. Every bet is
// matched against both halves: a digit against the open and the close
// single, a pane against the open and the close pane, a jodi against the
// jodi; each match pays stake times multiplier.
Paise winnings_for_draw(const BetsMap& bets, const DrawResult& result);

}  // namespace vantoria
