// What every terminal of the run shares: the market, how far its results
// are declared, when play ends, and the running totals. One thread runs
// every terminal, so none of it needs a lock.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "domain/money.hpp"
#include "road/latencies.hpp"
#include "road/minute_figures.hpp"
#include "road/road_market.hpp"

inline constexpr int kSliceSeconds = 10;

struct PlayTally {
  std::uint64_t tickets = 0;
  std::vector<std::uint64_t> tickets_by_slice;  // placed in each kSliceSeconds of play
  std::uint64_t bets = 0;
  vantoria::Paise staked = 0;
  std::uint64_t claims = 0;  // settled
  std::uint64_t winning_claims = 0;
  vantoria::Paise paid = 0;
  std::uint64_t wins_off_the_table = 0;           // settled with another amount than the payout table gives
  std::map<std::string, std::uint64_t> refusals;  // "request: status message" -> how many
  Latencies latencies{"bidPlaced", "claimBet", "get_balance", "getBetHistory", "getGameList"};
  MinuteFigures by_minute;
};

// A draw ends one to three seconds before its declaration (its end is to
// the second, counted from its making: see set_up_market); the terminals
// stop betting on it three seconds before.
inline constexpr auto kEndedBeforeDeclaration = std::chrono::seconds(3);

struct Play {
  const RoadMarket& market;
  // Draws end and are declared in the market's order: those before
  // `declared` have their complete result.
  std::size_t declared = 0;
  std::chrono::steady_clock::time_point started, until;
  PlayTally tally;

  // When the operator declares the market's draw `position` (of those
  // declared during play): evenly through play.
  std::chrono::steady_clock::time_point declaration_time(std::size_t position) const {
    return started +
           (until - started) * static_cast<int>(position + 1) / static_cast<int>(market.declared_during_play + 1);
  }
  // The first draw that still takes bets.
  std::size_t first_open(std::chrono::steady_clock::time_point now) const {
    std::size_t position = 0;
    while (position < market.declared_during_play && declaration_time(position) - kEndedBeforeDeclaration <= now)
      ++position;
    return position;
  }
};
