#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "domain/money.hpp"
#include "domain/payout.hpp"

namespace vantoria {

class Database;

// What every ticket together stakes on each number of a draw on a day,
// kept up at placement while the operator limits it (the limit is checked
// against these totals). A row per draw, day and number: an upsert per bet
// of a ticket, which is why it is kept only while the limit is on.
class DrawStakes {
 public:
  explicit DrawStakes(Database& db) : db_(db) {}

  // Adds stakes on the numbers of one draw on a day; returns the number
  // whose total went above `limit` first, with that total, if any. Call
  // inside the placement's transaction.
  struct Excess {
    std::string number;
    Paise total = 0;
  };
  std::optional<Excess> add(std::int64_t game_id, const std::string& round_date, const BetsMap& bets, Paise limit);
  // Takes a refunded ticket's stakes on one draw and day off the totals
  // (nothing to do while the limit is off: no totals are kept).
  void take_back(std::int64_t game_id, const std::string& round_date, const BetsMap& bets);
  // Counts the totals of a day afresh from its tickets that stand (the
  // limit comes on) and forgets those of other days. Call inside a
  // transaction.
  void recount(const std::string& round_date);
  void forget_all();

 private:
  Database& db_;
};

}  // namespace vantoria
