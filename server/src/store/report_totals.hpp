#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "domain/money.hpp"

namespace vantoria {

class Database;

// What the operator's reports add up, kept in the transaction of each sale
// and paid win: a row per day, counter and market (sales by the day of the
// sale, wins by the day of the claim) and a row per draw and day (each
// ticket's amount, commission and win shared among its draws, the rest of
// a division to its first). A report over a year then reads these rows,
// not every ticket.
class ReportTotals {
 public:
  explicit ReportTotals(Database& db) : db_(db) {}

  // A ticket sold on `day` for the draws `game_ids` of that day.
  void add_sale(const std::string& day, std::int64_t counter_id, std::int64_t market_id, Paise amount, Paise commission,
                std::vector<std::int64_t> game_ids);
  // A win paid on `day` on a ticket of the draws `draws` (game id, day).
  void add_win(const std::string& day, std::int64_t counter_id, std::int64_t market_id, Paise win,
               std::vector<std::pair<std::int64_t, std::string>> draws);

 private:
  Database& db_;
};

// Counts every total afresh from the tickets: for a store upgraded to the
// totals, or written without them. Call inside a transaction.
void recount_report_totals(Database& db);

}  // namespace vantoria
