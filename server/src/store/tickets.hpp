#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/local_clock.hpp"
#include "domain/page_request.hpp"
#include "domain/payout.hpp"

namespace vantoria {

class Database;
class DrawStakes;
class ReportTotals;
class Ledger;
class Markets;
class OperatorSettingsStore;
struct Counter;
struct MobileUser;

// One placement as the terminal sends it: the same bets on every draw.
struct Placement {
  std::int64_t market_id = 0;
  std::vector<std::int64_t> game_ids;
  Paise amount = 0;
  BetsMap bets;
};

// What a ticket settled earlier paid, and when.
struct EarlierPayment {
  Paise amount = 0;
  std::string paid_at;  // "YYYY-MM-DD HH:mm:ss"; the date alone for tickets settled before times were kept
};

struct ClaimOutcome {
  bool settled = false;
  Paise win_amount = 0;
  std::string message;
  std::optional<EarlierPayment> paid_before;  // for a ticket settled earlier
};

// Placing tickets, settling them and listing them.
class Tickets {
 public:
  Tickets(Database& db, Ledger& ledger, Markets& markets, OperatorSettingsStore& settings, DrawStakes& stakes,
          ReportTotals& totals)
      : db_(db), ledger_(ledger), markets_(markets), settings_(settings), stakes_(stakes), totals_(totals) {}

  // Checks the draws, the amount and the operator's stake limits, then
  // debits the stake, credits the commission (at the counter's rate, or the
  // operator's) and stores the ticket in one transaction. With a `player`
  // (one of the counter's mobile users, playing from the operator's mobile
  // app) the stake comes from that user's balance and the ticket is listed
  // under the user's name; the counter earns the commission either way.
  std::int64_t place(const Counter& counter, const Placement& placement, const LocalTime& now,
                     const MobileUser* player = nullptr);

  // Settles a ticket once, when every one of its draws has a complete result,
  // at the operator's payout rates of the moment.
  // Winnings go to whoever staked: the counter, or the mobile user (the
  // counter, when that user has been removed since). A ticket settled
  // earlier is answered with what it paid and when.
  ClaimOutcome claim(std::int64_t counter_id, std::int64_t ticket_id, const LocalTime& now);

  nlohmann::json history(std::int64_t counter_id, const std::string& player, std::optional<std::int64_t> market_id,
                         const DateRange& range, const PageRequest& page, std::int64_t& total);
  // Winnings paid out at the counter on a date (its own tickets only).
  Paise total_claimed_on(std::int64_t counter_id, const std::string& date);

 private:
  void check_draws(const Placement& placement, int bet_lock_minutes, const LocalTime& now);
  std::int64_t unused_ticket_id();
  nlohmann::json draws_of_ticket(std::int64_t ticket_id);

  Database& db_;
  Ledger& ledger_;
  Markets& markets_;
  OperatorSettingsStore& settings_;
  DrawStakes& stakes_;
  ReportTotals& totals_;
};

}  // namespace vantoria
