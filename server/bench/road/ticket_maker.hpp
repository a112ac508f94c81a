// Tickets as a counter writes them: 10 to 100 different bet numbers
// (digits, jodis, panes) with stakes of 1 to 50 rupees, on 1 to 3 of the
// market's draws still taking bets.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "domain/payout.hpp"
#include "road/road_market.hpp"

struct Ticket {
  vantoria::BetsMap bets;
  std::vector<std::size_t> draws;    // positions in the market's draws
  vantoria::Paise amount = 0;        // the stake of the whole ticket
  vantoria::Paise expected_win = 0;  // by the payout table, once every draw is declared
};

class TicketMaker {
 public:
  explicit TicketMaker(std::uint64_t seed);
  // On draws from position `first_open` on.
  Ticket make(const RoadMarket& market, std::size_t first_open);

 private:
  std::mt19937_64 random_;
  std::vector<std::string> numbers_;
};
