#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "domain/draw_result.hpp"
#include "domain/local_clock.hpp"
#include "domain/money.hpp"

namespace vantoria {

class Database;
class DrawStakes;
class Ledger;
class Markets;

// What a refund of tickets gave back.
struct Refunds {
  std::int64_t tickets = 0;
  Paise amount = 0;
  std::set<std::int64_t> counter_ids;  // the counters whose (or whose mobile users') balances grew
};

// The operator's corrections after the fact: a result declared wrong, a
// draw that could not take place, a ticket sold in error. Each runs in one
// transaction, with every ledger entry it makes.
class Corrections {
 public:
  Corrections(Database& db, Ledger& ledger, Markets& markets, DrawStakes& stakes)
      : db_(db), ledger_(ledger), markets_(markets), stakes_(stakes) {}

  // Replaces a declared result, until a ticket on it has been settled.
  void correct_result(std::int64_t game_id, const std::string& round_date, const DrawResult& result,
                      const LocalTime& now);
  // Cancels the draw for the day, before its result: every ticket on it is
  // refunded, and it takes no more bets and no result.
  Refunds cancel_draw(std::int64_t game_id, const std::string& round_date, const LocalTime& now);
  // Voids one ticket, refunded, before any result of its draws.
  Refunds void_ticket(std::int64_t ticket_id, const LocalTime& now);

 private:
  // Gives the stake back to whoever staked, takes back the commission the
  // counter earned on it (as far as it still holds it) and takes its stakes
  // off the totals the limit per number is checked against.
  void refund(std::int64_t ticket_id, const char* refund_kind, const std::string& remark, const LocalTime& now,
              Refunds& refunds);

  Database& db_;
  Ledger& ledger_;
  Markets& markets_;
  DrawStakes& stakes_;
};

}  // namespace vantoria
