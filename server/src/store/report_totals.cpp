/*
 * Keeps two tables of running sums in step with the tickets. A sale or a paid win first adds to
 * the row of its day, counter and market, then is split over the ticket's draws, each share going
 * to the row of that draw and day. The recount rebuilds both tables with the same split written in
 * SQL, so a change to how shares are cut must be made in both places.
 */
#include "store/report_totals.hpp"

#include <algorithm>

#include "store/database.hpp"

namespace vantoria {
namespace {

// The share of `total` of a ticket's draw at `position` (from 0, in the
// order of the draws' ids) of `count`: the first takes the rest.
Paise share_of(Paise total, std::size_t position, std::size_t count) {
  // 100 paise over 3 draws give 34, 33 and 33, so the shares add up to the total again. `count`
  // must not be 0; the callers' loops do not run for a ticket without draws.
  const auto parts = static_cast<Paise>(count);
  return total / parts + (position == 0 ? total % parts : 0);
}

void add_to_draw(Database& db, const std::string& round_date, std::int64_t game_id, Paise sales, Paise commission,
                 Paise wins) {
  db.prepare(
        "INSERT INTO draw_totals (round_date, game_id, sales, commission, wins) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (round_date, game_id) DO UPDATE SET sales = draw_totals.sales + excluded.sales, "
        "commission = draw_totals.commission + excluded.commission, wins = draw_totals.wins + excluded.wins")
      .bind(round_date, game_id, sales, commission, wins)
      .run();
}

// The same shares as share_of, over every ticket: `n` draws, `k` the draw's
// place among them from 1.
constexpr const char* kRecount = R"sql(
DELETE FROM sales_totals;
DELETE FROM draw_totals;
INSERT INTO sales_totals (day, counter_id, market_id, tickets, sales, commission, wins_paid)
SELECT day, counter_id, market_id, SUM(tickets), SUM(sales), SUM(commission), SUM(wins_paid) FROM (
  SELECT bid_date AS day, counter_id, market_id, 1 AS tickets, amount AS sales, commission, 0 AS wins_paid
  FROM tickets
  UNION ALL
  SELECT claimed_date, counter_id, market_id, 0, 0, 0, win_amount
  FROM tickets WHERE claimed_date IS NOT NULL AND win_amount > 0
) movements GROUP BY day, counter_id, market_id;
INSERT INTO draw_totals (round_date, game_id, sales, commission, wins)
SELECT round_date, game_id,
  SUM(amount / n + CASE WHEN k = 1 THEN amount % n ELSE 0 END),
  SUM(commission / n + CASE WHEN k = 1 THEN commission % n ELSE 0 END),
  SUM(win_amount / n + CASE WHEN k = 1 THEN win_amount % n ELSE 0 END)
FROM (
  SELECT d.round_date, d.game_id, t.amount, t.commission, t.win_amount,
    COUNT(*) OVER (PARTITION BY d.ticket_id) AS n,
    ROW_NUMBER() OVER (PARTITION BY d.ticket_id ORDER BY d.game_id) AS k
  FROM ticket_draws d JOIN tickets t ON t.id = d.ticket_id
) shares GROUP BY round_date, game_id;
)sql";

}  // namespace

void ReportTotals::add_sale(const std::string& day, std::int64_t counter_id, std::int64_t market_id, Paise amount,
                            Paise commission, std::vector<std::int64_t> game_ids) {
  db_.prepare(
         "INSERT INTO sales_totals (day, counter_id, market_id, tickets, sales, commission, wins_paid) "
         "VALUES (?1, ?2, ?3, 1, ?4, ?5, 0) ON CONFLICT (day, counter_id, market_id) DO UPDATE SET "
         "tickets = sales_totals.tickets + 1, sales = sales_totals.sales + excluded.sales, "
         "commission = sales_totals.commission + excluded.commission")
      .bind(day, counter_id, market_id, amount, commission)
      .run();
  // The caller may pass the draws in any order. Sorted by id, the first is the one kRecount
  // numbers 1, so the rest of a division lands on the same draw either way.
  std::sort(game_ids.begin(), game_ids.end());
  for (std::size_t i = 0; i < game_ids.size(); ++i)
    add_to_draw(db_, day, game_ids[i], share_of(amount, i, game_ids.size()), share_of(commission, i, game_ids.size()),
                0);
}

void ReportTotals::add_win(const std::string& day, std::int64_t counter_id, std::int64_t market_id, Paise win,
                           std::vector<std::pair<std::int64_t, std::string>> draws) {
  // A win of 0 would leave a row of zeros that a recount, which takes only wins above 0, does not
  // make.
  if (win == 0) return;
  db_.prepare(
         "INSERT INTO sales_totals (day, counter_id, market_id, tickets, sales, commission, wins_paid) "
         "VALUES (?1, ?2, ?3, 0, 0, 0, ?4) ON CONFLICT (day, counter_id, market_id) DO UPDATE SET "
         "wins_paid = sales_totals.wins_paid + excluded.wins_paid")
      .bind(day, counter_id, market_id, win)
      .run();
  // Pairs sort by game id first, as the sale's draws do. Each share is booked on the draw's own
  // day, while the row above took the day of the claim.
  std::sort(draws.begin(), draws.end());
  for (std::size_t i = 0; i < draws.size(); ++i)
    add_to_draw(db_, draws[i].second, draws[i].first, 0, 0, share_of(win, i, draws.size()));
}

// Both tables are emptied before they are filled, so running it again does not count a ticket
// twice.
void recount_report_totals(Database& db) { db.execute(kRecount); }

}  // namespace vantoria
