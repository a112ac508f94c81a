#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/draw_result.hpp"
#include "domain/money.hpp"
#include "domain/page_request.hpp"
#include "domain/payout.hpp"

namespace vantoria {

class Database;

enum class SalesGrouping { Counter, Market, Day };

// Sales, wins paid and commission of one counter, market or day: tickets
// and sales by the day of sale, wins by the day of the claim, as the
// ledger books them.
struct SalesRow {
  std::string key;  // the counter's user name, the market's name or the date
  std::int64_t tickets = 0;
  Paise sales = 0, wins_paid = 0, commission = 0;

  bool operator==(const SalesRow&) const = default;
};

struct DrawProfitRow {
  std::string round_date, market, round_end;
  std::int64_t game_id = 0;
  Paise sales = 0, wins = 0, commission = 0;

  bool operator==(const DrawProfitRow&) const = default;
};

// A winning ticket whose draws all have their results and that nobody
// claimed yet: what the operator still owes.
struct LiabilityRow {
  std::int64_t ticket_id = 0;
  std::string counter, market, round_date;
  Paise win_amount = 0;
};

// The operator's reports: sales and profit per draw from the totals kept at
// each sale and win (see ReportTotals), the rest from the tickets.
class Reports {
 public:
  explicit Reports(Database& db) : db_(db) {}

  std::vector<SalesRow> sales(const DateRange& range, SalesGrouping grouping);
  // Sales of a day per hour of the sale's time, all 24 hours.
  std::vector<Paise> sales_by_hour(const std::string& date);
  // Per draw and day, the tickets on it; a ticket on several draws counts
  // an equal share of its amount, commission and win on each (a remainder
  // of paise on its first draw).
  std::vector<DrawProfitRow> draw_profit(const DateRange& range, std::optional<std::int64_t> market_id);
  std::vector<LiabilityRow> liability(const PayoutRates& rates);

 private:
  Database& db_;
};

}  // namespace vantoria
