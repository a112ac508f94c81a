/*
 * Answers the operator's report queries and writes nothing. Sales and draw profit come from the
 * totals tables, and sales by hour sums the tickets of one day. The liability is worked out ticket
 * by ticket, from the stored bets, the draws' results and the rates passed in, so it follows those
 * rates and not a stored win.
 */
#include "store/reports.hpp"

#include <map>

#include "store/database.hpp"
#include "store/stored_bets.hpp"

namespace vantoria {
namespace {

struct GroupingSql {
  const char* key;    // the column of sales_totals rows are grouped by
  const char* names;  // a key's name by its id, or nothing for dates
};

const GroupingSql& sql_of(SalesGrouping grouping) {
  static const GroupingSql kCounter{"counter_id", "SELECT id, username FROM counters"};
  static const GroupingSql kMarket{"market_id", "SELECT id, name FROM markets"};
  static const GroupingSql kDay{"day", nullptr};
  switch (grouping) {
    case SalesGrouping::Counter: return kCounter;
    case SalesGrouping::Market: return kMarket;
    case SalesGrouping::Day: break;
  }
  return kDay;
}

}  // namespace

std::vector<SalesRow> Reports::sales(const DateRange& range, SalesGrouping grouping) {
  const auto& sql = sql_of(grouping);
  // The answer comes in the order of the key's text: days by date, but counters and markets by id
  // as text, 10 before 2, and not by name.
  std::map<std::string, SalesRow> rows;
  {
    // A column name cannot be a bound parameter, so it is joined into the text; it comes only from
    // the literals in sql_of.
    auto totals = db_.prepare(std::string("SELECT ") + sql.key +
                              ", SUM(tickets), SUM(sales), SUM(commission), SUM(wins_paid) FROM sales_totals "
                              "WHERE day BETWEEN ?1 AND ?2 GROUP BY " +
                              sql.key);
    totals.bind(range.from, range.to);
    while (totals.next_row()) {
      auto& row = rows[totals.text(0)];
      row.tickets = totals.integer(1);
      row.sales = totals.integer(2);
      row.commission = totals.integer(3);
      row.wins_paid = totals.integer(4);
    }
  }
  std::map<std::string, std::string> names;
  if (sql.names) {
    auto named = db_.prepare(sql.names);
    while (named.next_row()) names[named.text(0)] = named.text(1);
  }
  std::vector<SalesRow> answer;
  for (auto& [key, row] : rows) {
    row.key = sql.names ? names[key] : key;
    answer.push_back(std::move(row));
  }
  return answer;
}

std::vector<Paise> Reports::sales_by_hour(const std::string& date) {
  std::vector<Paise> hours(24, 0);
  // Characters 12 and 13 of the sale's time are the hour: 14 in "YYYY-MM-DD 14:30:00". Hours
  // without sales keep their 0.
  auto sold = db_.prepare(
      "SELECT CAST(SUBSTR(bid_date_time, 12, 2) AS INTEGER), SUM(amount) FROM tickets WHERE bid_date = ?1 "
      "GROUP BY 1");
  sold.bind(date);
  while (sold.next_row())
    if (const auto hour = sold.integer(0); hour >= 0 && hour < 24)
      hours[static_cast<std::size_t>(hour)] = sold.integer(1);
  return hours;
}

std::vector<DrawProfitRow> Reports::draw_profit(const DateRange& range, std::optional<std::int64_t> market_id) {
  // The CAST gives the parameter a type even when it is null, which PostgreSQL needs; without a
  // market the condition then holds for every draw.
  auto draws = db_.prepare(
      "SELECT s.round_date, m.name, s.game_id, g.round_end, s.sales, s.wins, s.commission FROM draw_totals s "
      "JOIN games g ON g.id = s.game_id JOIN markets m ON m.id = g.market_id "
      "WHERE s.round_date BETWEEN ?1 AND ?2 AND (CAST(?3 AS BIGINT) IS NULL OR g.market_id = ?3) "
      "ORDER BY s.round_date DESC, m.name, g.round_end");
  draws.bind(range.from, range.to, market_id);
  std::vector<DrawProfitRow> rows;
  // The fields are not in the order of the columns: round_end (3) goes before game_id (2).
  while (draws.next_row())
    rows.push_back({draws.text(0), draws.text(1), draws.text(3), draws.integer(2), draws.integer(4), draws.integer(5),
                    draws.integer(6)});
  return rows;
}

std::vector<LiabilityRow> Reports::liability(const PayoutRates& rates) {
  // The LEFT JOIN keeps a draw that has no result yet. An inner join would drop it, and its ticket
  // would look complete too early.
  auto draws = db_.prepare(
      "SELECT t.id, c.username, m.name, d.round_date, t.place, r.triple, r.single, r.jodi, r.triple2 "
      "FROM tickets t JOIN counters c ON c.id = t.counter_id JOIN markets m ON m.id = t.market_id "
      "JOIN ticket_draws d ON d.ticket_id = t.id "
      "LEFT JOIN results r ON r.game_id = d.game_id AND r.round_date = d.round_date "
      "WHERE t.claimed_date IS NULL ORDER BY d.round_date, t.id");
  std::vector<LiabilityRow> rows;
  // A ticket's draws come together; it counts once all have a complete result.
  std::int64_t current = 0;
  bool complete = false;
  BetsMap bets;
  LiabilityRow row;
  const auto close_ticket = [&] {
    if (current != 0 && complete && row.win_amount > 0) rows.push_back(row);
  };
  while (draws.next_row()) {
    // A new id closes the ticket before it. This relies on a ticket's draws sharing one
    // round_date, since the rows are ordered by date before id.
    if (draws.integer(0) != current) {
      close_ticket();
      current = draws.integer(0);
      complete = true;
      bets = bets_from_stored(draws.text(4));
      row = {current, draws.text(1), draws.text(2), draws.text(3), 0};
    }
    // One draw without a complete result bars the whole ticket: with 900 won on the first draw and
    // no result for the second, win_amount is 900 but the row is not reported.
    const DrawResult result{draws.text(5), draws.text(6), draws.text(7), draws.text(8)};
    if (draws.is_null(5) || !result.complete()) complete = false;
    else row.win_amount += winnings_for_draw(bets, result, rates);
  }
  // The last ticket has no next one to close it.
  close_ticket();
  return rows;
}

}  // namespace vantoria
