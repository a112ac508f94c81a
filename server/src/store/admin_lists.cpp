/*
 * Reads the back office's lists with SQL and turns each row into a flat JSON object. Most lists
 * put the same conditions into a COUNT(*) and a paged SELECT, so the total covers what the pages
 * walk through. Draws are counted in C++ instead, since the calendar rule that decides whether one
 * is held is not in the SQL. Tickets are listed in two steps, first the ids of the page and then
 * one row built per id, because a ticket's status depends on the results of all its draws.
 */
#include "store/admin_lists.hpp"

#include <limits>
#include <vector>

#include "domain/calendar.hpp"
#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"
#include "domain/money.hpp"
#include "domain/payout.hpp"
#include "store/database.hpp"
#include "store/stored_bets.hpp"
#include "store/tickets.hpp"

namespace vantoria {
namespace {

// A LIKE pattern finding `search` anywhere, its wildcards taken literally.
std::string contains_pattern(const std::string& search) {
  // The pattern only works with a query that lowers the column and names the backslash as ESCAPE
  // character. A search for "A_b" becomes "%a\_b%", which finds "xa_by" but not "xacby". An empty
  // search gives "%%", which matches any text.
  std::string pattern = "%";
  for (const char c : search) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    // Only ASCII letters are lowered; other bytes pass through unchanged, so multi-byte characters
    // stay whole.
    pattern += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return pattern + "%";
}

// Keeps a missing value apart from an empty text in the reply: SQL NULL becomes JSON null.
nlohmann::json text_or_null(const Statement& row, int column) {
  return row.is_null(column) ? nlohmann::json(nullptr) : nlohmann::json(row.text(column));
}

// Reads four neighbouring columns, so a query must select triple, single, jodi and triple2 in just
// this order, starting at `first_column`. Both callers LEFT JOIN results, and a draw without a
// result row arrives with NULL in the first of them.
std::optional<DrawResult> result_at(const Statement& row, int first_column) {
  if (row.is_null(first_column)) return std::nullopt;
  return DrawResult{row.text(first_column), row.text(first_column + 1), row.text(first_column + 2),
                    row.text(first_column + 3)};
}

std::string draw_status(const Draw& draw, const std::string& date, bool cancelled, bool declared, bool closed,
                        int bet_lock_minutes, const LocalTime& now) {
  // The first match wins, so the order is the rule: a cancelled draw on a closed day is
  // "cancelled", and a declared one stays "declared" after its end.
  if (cancelled) return "cancelled";
  if (declared) return "declared";
  if (closed) return "closed";
  // Dates compare as text, which follows the calendar for YYYY-MM-DD: "2024-05-01" is before
  // "2024-05-02" and has ended at any hour. The clock matters only when `date` is today.
  if (date < now.date || (date == now.date && draw_has_ended(draw, now.seconds_of_day))) return "ended";
  // Only today's draws can be locked; one on a later date falls through to "open".
  if (date == now.date && !draw_accepts_bets(draw, bet_lock_minutes, now.seconds_of_day)) return "locked";
  return "open";
}

// A ticket's state as the back office shows it. An unclaimed ticket whose
// draws all have complete results is "won" or "lost" already.
struct TicketState {
  std::string status;
  // Starts as the amount stored on the ticket and is replaced by computed winnings only for an
  // unclaimed ticket whose results are all complete.
  Paise win_amount = 0;
};

}  // namespace

ListPage AdminLists::counters(const std::string& search, const PageRequest& page) {
  // Shared by the count and the page query. ?1 stands in both LIKE tests but is bound once, so the
  // page's own parameters start at ?2.
  const std::string filter =
      "FROM counters WHERE LOWER(username) LIKE ?1 ESCAPE '\\' OR LOWER(name) LIKE ?1 ESCAPE '\\' ";
  const auto pattern = contains_pattern(search);
  ListPage listed;
  auto count = db_.prepare("SELECT COUNT(*) " + filter);
  listed.total = count.bind(pattern).single_integer();
  auto rows = db_.prepare("SELECT id, username, name, balance, commission, last_login_at, disabled " + filter +
                          "ORDER BY username LIMIT ?2 OFFSET ?3");
  rows.bind(pattern, page.length, page.offset());
  while (rows.next_row())
    listed.rows.push_back({{"id", rows.integer(0)},
                           {"username", rows.text(1)},
                           {"name", rows.text(2)},
                           {"balance", amount_json(rows.integer(3))},
                           {"commission", amount_json(rows.integer(4))},
                           {"last_login", text_or_null(rows, 5)},
                           {"disabled", rows.integer(6) != 0}});
  return listed;
}

ListPage AdminLists::markets(const LocalTime& now, const PageRequest& page) {
  ListPage listed;
  // Every market counts towards the total; being closed today changes a flag in the row, not
  // whether it is listed.
  listed.total = db_.prepare("SELECT COUNT(*) FROM markets").single_integer();
  // EXISTS yields a flag per market without joining, so a market stays one row however many closed
  // days it has. Fixed markets come first, then by id.
  auto rows = db_.prepare(
      "SELECT m.id, m.name, m.bet_lock_time, m.is_fixed, CASE WHEN EXISTS (SELECT 1 FROM closed_days c WHERE "
      "c.market_id = m.id AND c.round_date = ?1) THEN 1 ELSE 0 END FROM markets m ORDER BY m.is_fixed DESC, m.id LIMIT "
      "?2 OFFSET ?3");
  rows.bind(now.date, page.length, page.offset());
  while (rows.next_row())
    listed.rows.push_back({{"id", rows.integer(0)},
                           {"name", rows.text(1)},
                           {"bet_lock_time", rows.integer(2)},
                           {"is_fixed", rows.integer(3) != 0},
                           {"closed_today", rows.integer(4) != 0}});
  return listed;
}

ListPage AdminLists::draws(std::int64_t market_id, const std::string& date, const LocalTime& now,
                           const PageRequest& page) {
  // No LIMIT here: draw_held_on drops rows after they are read, so paging in SQL would cut pages
  // from the wrong set. Closed days, cancellations and results are all looked up for the one date
  // in ?2. The columns are read by position below, with the result at 12 to 15.
  auto rows = db_.prepare(
      "SELECT g.id, g.market_id, m.name, g.round_start, g.round_end, g.m_type, g.o_type, g.from_date, g.until_date, "
      "m.bet_lock_time, CASE WHEN EXISTS (SELECT 1 FROM closed_days c WHERE c.market_id = m.id AND c.round_date = ?2) "
      "THEN 1 ELSE 0 END, CASE WHEN EXISTS (SELECT 1 FROM cancelled_draws x WHERE x.game_id = g.id AND x.round_date = "
      "?2) "
      "THEN 1 ELSE 0 END, "
      "r.triple, r.single, r.jodi, r.triple2 FROM games g JOIN markets m ON m.id = g.market_id "
      "LEFT JOIN results r ON r.game_id = g.id AND r.round_date = ?2 WHERE g.market_id = ?1 "
      "ORDER BY g.round_start, g.id");
  rows.bind(market_id, date);
  ListPage listed;
  while (rows.next_row()) {
    Draw draw{rows.integer(0), rows.integer(1), rows.text(3), rows.text(4), rows.text(5), rows.text(6)};
    // A NULL bound leaves the field at its default; reading it as text would turn "no bound" into
    // a value.
    if (!rows.is_null(7)) draw.from_date = rows.text(7);
    if (!rows.is_null(8)) draw.until_date = rows.text(8);
    if (!draw_held_on(draw, date)) continue;
    // The increment comes first in the condition so that each held draw is counted, on the page or
    // not. With offset 20 and length 10, draws 1 to 20 are only counted, 21 to 30 become rows, and
    // from 31 on the full page stops additions while the total goes on rising.
    if (++listed.total <= page.offset() || static_cast<std::int64_t>(listed.rows.size()) >= page.length) continue;
    const auto result = result_at(rows, 12);
    listed.rows.push_back({{"game_id", draw.game_id},
                           {"market_id", draw.market_id},
                           {"market", rows.text(2)},
                           {"round_start", draw.round_start},
                           {"round_end", draw.round_end},
                           {"m_type", draw.m_type},
                           {"o_type", draw.o_type},
                           {"result", result ? to_json(*result) : nlohmann::json(nullptr)},
                           {"status", draw_status(draw, date, rows.integer(11) != 0, result.has_value(),
                                                  rows.integer(10) != 0, static_cast<int>(rows.integer(9)), now)}});
  }
  return listed;
}

ListPage AdminLists::results(const std::string& date, std::optional<std::int64_t> market_id, const PageRequest& page) {
  // A NULL ?2 switches the market test off, so without a `market_id` the results of all markets on
  // that date are listed. The cast states the parameter's type, which IS NULL alone does not
  // imply.
  const std::string filter =
      "FROM results r JOIN games g ON g.id = r.game_id JOIN markets m ON m.id = g.market_id "
      "WHERE r.round_date = ?1 AND (CAST(?2 AS BIGINT) IS NULL OR g.market_id = ?2) ";
  ListPage listed;
  auto count = db_.prepare("SELECT COUNT(*) " + filter);
  listed.total = count.bind(date, market_id).single_integer();
  auto rows = db_.prepare(
      "SELECT r.game_id, g.market_id, m.name, r.round_date, g.round_start, g.round_end, r.triple, r.single, r.jodi, "
      "r.triple2, r.declared_at " +
      filter + "ORDER BY m.is_fixed DESC, m.id, g.round_end, g.id LIMIT ?3 OFFSET ?4");
  rows.bind(date, market_id, page.length, page.offset());
  while (rows.next_row())
    listed.rows.push_back({{"game_id", rows.integer(0)},
                           {"market_id", rows.integer(1)},
                           {"market", rows.text(2)},
                           {"round_date", rows.text(3)},
                           {"round_start", rows.text(4)},
                           {"round_end", rows.text(5)},
                           {"triple", rows.text(6)},
                           {"single", rows.text(7)},
                           {"jodi", rows.text(8)},
                           {"triple2", rows.text(9)},
                           {"declared_at", rows.text(10)}});
  return listed;
}

ListPage AdminLists::transfers(const std::string& status, const PageRequest& page) {
  ListPage listed;
  auto count = db_.prepare("SELECT COUNT(*) FROM transfers WHERE status = ?1");
  listed.total = count.bind(status).single_integer();
  // Oldest first, with the id settling equal times so that rows keep one order from page to page.
  // `decided_at` may be NULL and is then passed on as null.
  auto rows = db_.prepare(
      "SELECT t.id, c.username, t.party, t.sender, t.receiver, t.amount, t.remarks, t.status, t.created_at, "
      "t.decided_at FROM transfers t JOIN counters c ON c.id = t.counter_id WHERE t.status = ?1 "
      "ORDER BY t.created_at, t.id LIMIT ?2 OFFSET ?3");
  rows.bind(status, page.length, page.offset());
  while (rows.next_row())
    listed.rows.push_back({{"id", rows.integer(0)},
                           {"counter", rows.text(1)},
                           {"party", rows.text(2)},
                           {"sender", rows.text(3)},
                           {"receiver", rows.text(4)},
                           {"amount", amount_json(rows.integer(5))},
                           {"remarks", rows.text(6)},
                           {"status", rows.text(7)},
                           {"created_at", rows.text(8)},
                           {"decided_at", text_or_null(rows, 9)}});
  return listed;
}

ListPage AdminLists::withdrawals(const std::string& status, const PageRequest& page) {
  ListPage listed;
  auto count = db_.prepare("SELECT COUNT(*) FROM withdrawals WHERE status = ?1");
  listed.total = count.bind(status).single_integer();
  // Ordered like the transfers, by creation time and then id, which keeps page borders stable for
  // requests made at the same time.
  auto rows = db_.prepare(
      "SELECT w.id, c.username, w.amount, w.status, w.created_at, w.decided_at FROM withdrawals w "
      "JOIN counters c ON c.id = w.counter_id WHERE w.status = ?1 ORDER BY w.created_at, w.id LIMIT ?2 OFFSET ?3");
  rows.bind(status, page.length, page.offset());
  while (rows.next_row())
    listed.rows.push_back({{"id", rows.integer(0)},
                           {"counter", rows.text(1)},
                           {"amount", amount_json(rows.integer(2))},
                           {"status", rows.text(3)},
                           {"created_at", rows.text(4)},
                           {"decided_at", text_or_null(rows, 5)}});
  return listed;
}

ListPage AdminLists::tickets(const TicketFilter& filter, const PageRequest& page) {
  // The numbers of the page's tickets, newest first (?1 and ?2 are the
  // page, the filter's values follow), then each ticket's row.
  std::string from;
  // One criterion applies, tried in this order: ticket number, draw, counter. Other fields that
  // are set as well are ignored. An unknown counter name makes the subquery NULL, which equals no
  // counter_id, so the list is empty rather than an error.
  if (filter.ticket_id) from = "FROM tickets t WHERE t.id = ?3 ";
  else if (filter.game_id)
    from = "FROM ticket_draws d JOIN tickets t ON t.id = d.ticket_id WHERE d.game_id = ?3 AND d.round_date = ?4 ";
  else from = "FROM tickets t WHERE t.counter_id = (SELECT id FROM counters WHERE username = ?3) ";
  // Must test the fields in the same order as the choice of `from`. The limit and offset come
  // first because the filter takes one value or, for a draw, two; this way ?1 and ?2 mean the same
  // in each case.
  const auto bind_filter = [&](Statement& statement, std::int64_t limit, std::int64_t offset) {
    if (filter.ticket_id) statement.bind(limit, offset, *filter.ticket_id);
    else if (filter.game_id) statement.bind(limit, offset, *filter.game_id, filter.round_date);
    else statement.bind(limit, offset, filter.counter_username);
  };
  ListPage listed;
  std::vector<std::int64_t> ids;
  {
    // The limit sits in a subquery only so that the same binding serves the count; the largest
    // limit with offset 0 leaves no ticket out.
    auto count = db_.prepare("SELECT COUNT(*) FROM (SELECT t.id " + from + "LIMIT ?1 OFFSET ?2) counted");
    bind_filter(count, std::numeric_limits<std::int64_t>::max(), 0);
    listed.total = count.single_integer();
  }
  {
    // The ids are gathered in full and the statement goes out of scope before ticket_row prepares
    // its own queries. Date, time and then id, all descending, give equal times a fixed order.
    auto page_ids = db_.prepare("SELECT t.id " + from +
                                "ORDER BY t.bid_date DESC, t.bid_date_time DESC, t.id DESC LIMIT ?1 OFFSET ?2");
    bind_filter(page_ids, page.length, page.offset());
    while (page_ids.next_row()) ids.push_back(page_ids.integer(0));
  }
  for (const auto id : ids) listed.rows.push_back(ticket_row(id));
  return listed;
}

// Works out one ticket's row from the ticket itself and, through its draws, from the current
// results. It expects an id that exists, as tickets() has just read it, and does not test whether
// a row came back.
nlohmann::json AdminLists::ticket_row(std::int64_t ticket_id) {
  auto ticket = db_.prepare(
      "SELECT t.id, c.username, t.username, m.name, t.amount, t.win_amount, t.place, t.bid_date_time, t.claimed_date, "
      "t.refund_kind FROM tickets t JOIN counters c ON c.id = t.counter_id JOIN markets m ON m.id = t.market_id "
      "WHERE t.id = ?1");
  ticket.bind(ticket_id);
  ticket.next_row();
  TicketState state{"open", ticket.integer(5)};
  auto draws = db_.prepare(
      "SELECT d.round_date, g.round_end, r.triple, r.single, r.jodi, r.triple2 FROM ticket_draws d "
      "JOIN games g ON g.id = d.game_id LEFT JOIN results r ON r.game_id = d.game_id AND r.round_date = d.round_date "
      "WHERE d.ticket_id = ?1 ORDER BY d.round_date, g.round_end");
  draws.bind(ticket_id);
  std::string names;
  // Holds until one draw lacks a complete result. A ticket on two draws, one complete with a win
  // of 500 and one undeclared, therefore stays "open" and shows its stored win amount, not the
  // 500.
  bool all_declared = true;
  Paise winnings = 0;
  const auto bets = bets_from_stored(ticket.text(6));
  while (draws.next_row()) {
    if (!names.empty()) names += ", ";
    names += draws.text(0) + " " + format_clock_time(draws.text(1));
    // The result columns start at 2 here, after the draw's date and end time.
    const auto result = result_at(draws, 2);
    if (!result || !result->complete()) all_declared = false;
    else winnings += winnings_for_draw(bets, *result);
  }
  // A refund outranks the rest, and any kind but "void" reads as "refunded". A claimed ticket is
  // judged by the win stored on it, so a claim without a win is "lost". Only an unclaimed,
  // unrefunded ticket takes its status and amount from the results as they stand now.
  if (!ticket.is_null(9)) state.status = ticket.text(9) == "void" ? "void" : "refunded";
  else if (!ticket.is_null(8)) state.status = state.win_amount > 0 ? "claimed" : "lost";
  else if (all_declared) state = {winnings > 0 ? "won" : "lost", winnings};
  return {{"ticket_id", ticket.integer(0)},
          {"counter", ticket.text(1)},
          {"username", ticket.text(2)},
          {"market", ticket.text(3)},
          {"draws", names},
          {"amount", amount_json(ticket.integer(4))},
          {"win_amount", amount_json(state.win_amount)},
          {"status", state.status},
          {"bid_date_time", ticket.text(7)}};
}

ListPage AdminLists::mobile_users(const std::string& counter_username, const std::string& search,
                                  const PageRequest& page) {
  // The parentheses matter: without those around the two LIKE tests, a match on the name alone
  // would bring in deleted users and those of other counters. ?1 and ?2 are shared with the count,
  // so paging starts at ?3.
  const std::string filter =
      "FROM mobile_users u JOIN counters c ON c.id = u.counter_id WHERE u.deleted_at IS NULL "
      "AND (?1 = '' OR c.username = ?1) AND (LOWER(u.username) LIKE ?2 ESCAPE '\\' OR LOWER(u.name) LIKE ?2 "
      "ESCAPE '\\') ";
  const auto pattern = contains_pattern(search);
  ListPage listed;
  auto count = db_.prepare("SELECT COUNT(*) " + filter);
  listed.total = count.bind(counter_username, pattern).single_integer();
  auto rows = db_.prepare("SELECT u.id, u.username, u.name, c.username, u.balance, u.created_at " + filter +
                          "ORDER BY u.username LIMIT ?3 OFFSET ?4");
  rows.bind(counter_username, pattern, page.length, page.offset());
  while (rows.next_row())
    listed.rows.push_back({{"id", rows.integer(0)},
                           {"username", rows.text(1)},
                           {"name", rows.text(2)},
                           {"counter", rows.text(3)},
                           {"balance", amount_json(rows.integer(4))},
                           {"created_at", rows.text(5)}});
  return listed;
}

}  // namespace vantoria
