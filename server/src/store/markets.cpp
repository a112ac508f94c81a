/*
 * Stores markets, their draws, closed days, results, operator messages and the app version, and
 * builds the JSON lists of results. Rows are turned into domain values by a few shared readers,
 * which depend on the column order of the queries. A result is written under an exclusive lock on
 * its draw and day, and may arrive in two halves. The result lists walk days backwards and take
 * draws in reverse start order, so the latest comes first.
 */
#include "store/markets.hpp"

#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "store/database.hpp"

namespace vantoria {
namespace {

// The column order is what read_draw expects by position, so change both together. The trailing
// space lets callers append their WHERE directly.
const std::string kDrawColumns =
    "SELECT id, market_id, round_start, round_end, m_type, o_type, from_date, until_date FROM games ";

// Draws held on the day ?2 and not cancelled for it, to follow a WHERE.
const std::string kHeldOnDay =
    "(from_date IS NULL OR from_date <= ?2) AND (until_date IS NULL OR until_date >= ?2) AND NOT EXISTS "
    "(SELECT 1 FROM cancelled_draws c WHERE c.game_id = games.id AND c.round_date = ?2) ";

// Keeps a NULL date apart from a text one: in kHeldOnDay a NULL from_date or until_date means no
// bound on that side.
std::optional<std::string> optional_text(const Statement& row, int column) {
  if (row.is_null(column)) return std::nullopt;
  return row.text(column);
}

Draw read_draw(const Statement& row) {
  return {row.integer(0), row.integer(1), row.text(2),           row.text(3),
          row.text(4),    row.text(5),    optional_text(row, 6), optional_text(row, 7)};
}

Market read_market(const Statement& row) {
  return {row.integer(0), row.text(1), static_cast<int>(row.integer(2)), row.integer(3) != 0};
}

}  // namespace

std::int64_t Markets::create_market(const std::string& name, int bet_lock_time, bool is_fixed) {
  // At most one market is fixed, which lets fixed_market read a single row without ordering.
  if (is_fixed && fixed_market()) throw conflict("There is already a fixed market");
  auto existing = db_.prepare("SELECT 1 FROM markets WHERE name = ?1");
  existing.bind(name);
  if (existing.next_row()) throw conflict("A market of that name exists");
  return db_.prepare("INSERT INTO markets (name, bet_lock_time, is_fixed) VALUES (?1, ?2, ?3) RETURNING id")
      .bind(name, bet_lock_time, is_fixed ? 1 : 0)
      .single_integer();
}

std::optional<Market> Markets::market(std::int64_t id) {
  auto statement = db_.prepare("SELECT id, name, bet_lock_time, is_fixed FROM markets WHERE id = ?1");
  statement.bind(id);
  if (!statement.next_row()) return std::nullopt;
  return read_market(statement);
}

std::optional<Market> Markets::fixed_market() {
  auto statement = db_.prepare("SELECT id, name, bet_lock_time, is_fixed FROM markets WHERE is_fixed = 1");
  if (!statement.next_row()) return std::nullopt;
  return read_market(statement);
}

std::vector<Market> Markets::all_markets() {
  auto statement = db_.prepare("SELECT id, name, bet_lock_time, is_fixed FROM markets ORDER BY is_fixed DESC, id");
  std::vector<Market> markets;
  while (statement.next_row()) markets.push_back(read_market(statement));
  return markets;
}

// Stores no until_date, so a new draw has no last day until end_draw_after sets one.
std::int64_t Markets::add_draw(const Draw& draw) {
  if (!market(draw.market_id)) throw not_found("Market not found");
  return db_
      .prepare(
          "INSERT INTO games (market_id, round_start, round_end, m_type, o_type, from_date) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id")
      .bind(draw.market_id, draw.round_start, draw.round_end, draw.m_type, draw.o_type, draw.from_date)
      .single_integer();
}

std::optional<Draw> Markets::draw(std::int64_t game_id) {
  auto statement = db_.prepare(kDrawColumns + "WHERE id = ?1");
  statement.bind(game_id);
  if (!statement.next_row()) return std::nullopt;
  return read_draw(statement);
}

// The order by round_start is relied on by latest_results and result_history, which walk this list
// from its end to get the latest draw first.
std::vector<Draw> Markets::draws_of(std::int64_t market_id) {
  auto statement = db_.prepare(kDrawColumns + "WHERE market_id = ?1 ORDER BY round_start, id");
  statement.bind(market_id);
  std::vector<Draw> draws;
  while (statement.next_row()) draws.push_back(read_draw(statement));
  return draws;
}

std::vector<Draw> Markets::draws_on(std::int64_t market_id, const std::string& date) {
  auto draws = draws_of(market_id);
  std::erase_if(draws, [&](const Draw& draw) { return !draw_held_on(draw, date); });
  return draws;
}

// last_date itself is still a day of the draw, since kHeldOnDay accepts until_date >= the day. An
// unknown game_id changes nothing and raises no error.
void Markets::end_draw_after(std::int64_t game_id, const std::string& last_date) {
  db_.prepare("UPDATE games SET until_date = ?1 WHERE id = ?2").bind(last_date, game_id).run();
}

// Looks at ticket_draws alone, without the ticket's refund_kind, so a refunded ticket whose rows
// remain there still counts as sold. Dates compare as text, which works because year, month and
// day stand in that order.
bool Markets::sold_from(std::int64_t game_id, const std::string& date) {
  auto sold = db_.prepare("SELECT 1 FROM ticket_draws WHERE game_id = ?1 AND round_date >= ?2 LIMIT 1");
  sold.bind(game_id, date);
  return sold.next_row();
}

void Markets::set_bet_lock(std::int64_t market_id, int bet_lock_time) {
  db_.prepare("UPDATE markets SET bet_lock_time = ?1 WHERE id = ?2").bind(bet_lock_time, market_id).run();
  // No changed row means no such market; writing the value it already had still counts as a
  // change.
  if (db_.changes() != 1) throw not_found("Market not found");
}

// Can be repeated safely in either direction: closing a closed day hits ON CONFLICT DO NOTHING,
// and opening an open day deletes no row.
void Markets::set_day_closed(std::int64_t market_id, const std::string& date, bool closed) {
  if (closed)
    db_.prepare("INSERT INTO closed_days (market_id, round_date) VALUES (?1, ?2) ON CONFLICT DO NOTHING")
        .bind(market_id, date)
        .run();
  else db_.prepare("DELETE FROM closed_days WHERE market_id = ?1 AND round_date = ?2").bind(market_id, date).run();
}

bool Markets::day_closed(std::int64_t market_id, const std::string& date) {
  auto statement = db_.prepare("SELECT 1 FROM closed_days WHERE market_id = ?1 AND round_date = ?2");
  statement.bind(market_id, date);
  return statement.next_row();
}

bool Markets::draw_cancelled(std::int64_t game_id, const std::string& date) {
  auto statement = db_.prepare("SELECT 1 FROM cancelled_draws WHERE game_id = ?1 AND round_date = ?2");
  statement.bind(game_id, date);
  return statement.next_row();
}

// Past days pass without a look at the clock; only today's draw has to have ended. A cancelled
// draw is refused on whichever day it falls.
void Markets::check_result_due(const Draw& draw, const std::string& round_date, const LocalTime& now) {
  if (round_date > now.date) throw unacceptable("A result cannot be declared for a day still to come");
  if (round_date == now.date && !draw_has_ended(draw, now.seconds_of_day))
    throw unacceptable("The draw ends at " + format_clock_time(draw.round_end) +
                       ": its result can be declared once it has ended");
  if (draw_cancelled(draw.game_id, round_date))
    throw unacceptable("This draw is cancelled for " + round_date + ": it takes no result");
}

void Markets::declare_result(std::int64_t game_id, const std::string& round_date, const DrawResult& result,
                             const LocalTime& now) {
  const auto found = draw(game_id);
  if (!found) throw not_found("Draw not found");
  // The lock below takes the day as a number, so a text that is no date has to be refused first.
  const auto day = parse_date(round_date);
  if (!day) throw bad_input("Not a date: " + round_date);
  Transaction transaction(db_);
  // After the tickets being sold on it, before any that would be.
  db_.lock_draw_for_transaction(game_id, *day, LockMode::Exclusive);
  // Checked under the lock, as is the earlier result below, so that two declarations of the same
  // draw take turns and the second one sees what the first one stored.
  check_result_due(*found, round_date, now);
  if (const auto declared = this->result(game_id, round_date)) {
    if (declared->complete()) throw conflict("The result of this draw is already declared");
    // Once the open half is stored, only a complete result with the same triple may follow. After
    // an open half with triple 123, a complete result with 123 is accepted; another triple, or the
    // open half sent again, is a conflict.
    if (!result.complete() || declared->triple != result.triple)
      throw conflict("Only the close half can follow the declared open half");
  }
  // On the second half the upsert leaves triple and single as first declared, fills in jodi and
  // triple2, and moves declared_at to the later time.
  db_.prepare(
         "INSERT INTO results (game_id, round_date, triple, single, jodi, triple2, declared_at) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (game_id, round_date) DO UPDATE SET "
         "jodi = excluded.jodi, triple2 = excluded.triple2, declared_at = excluded.declared_at")
      .bind(game_id, round_date, result.triple, result.single, result.jodi, result.triple2, now.date_time)
      .run();
  transaction.commit();
}

// A returned value may be only the open half; callers that need both halves have to check
// complete().
std::optional<DrawResult> Markets::result(std::int64_t game_id, const std::string& round_date) {
  auto statement =
      db_.prepare("SELECT triple, single, jodi, triple2 FROM results WHERE game_id = ?1 AND round_date = ?2");
  statement.bind(game_id, round_date);
  if (!statement.next_row()) return std::nullopt;
  return DrawResult{statement.text(0), statement.text(1), statement.text(2), statement.text(3)};
}

// Covers today only. ?1 is the time of day and ?2 the date, the number kHeldOnDay is written for.
// A jodi of '-1' marks a result still without its close half, so such a draw is listed, as is one
// with no result at all.
std::vector<DrawOnDate> Markets::ended_draws_without_complete_result(const LocalTime& now) {
  auto statement = db_.prepare(kDrawColumns + "WHERE round_end <= ?1 AND " + kHeldOnDay +
                               "AND NOT EXISTS (SELECT 1 FROM results r WHERE "
                               "r.game_id = games.id AND r.round_date = ?2 AND r.jodi <> '-1') ORDER BY round_end");
  statement.bind(format_time_of_day(now.seconds_of_day), now.date);
  std::vector<DrawOnDate> draws;
  while (statement.next_row()) draws.push_back({read_draw(statement), now.date});
  return draws;
}

// Both ends of the range are included, and a date that does not parse gives an empty list. A draw
// appears once for each day it lacks a complete result.
std::vector<DrawOnDate> Markets::draws_without_complete_result(const DateRange& range) {
  std::vector<DrawOnDate> draws;
  const auto first = parse_date(range.from);
  const auto last = parse_date(range.to);
  if (!first || !last) return draws;
  for (int day = *first; day <= *last; ++day) {
    const auto date = format_date(day);
    auto statement = db_.prepare(kDrawColumns + "WHERE " + kHeldOnDay +
                                 "AND NOT EXISTS (SELECT 1 FROM results r WHERE r.game_id = games.id "
                                 "AND r.round_date = ?1 AND r.jodi <> '-1') ORDER BY round_end, id");
    // Bound twice because kHeldOnDay reads the day from ?2 while the results subquery reads it
    // from ?1.
    statement.bind(date, date);
    while (statement.next_row()) draws.push_back({read_draw(statement), date});
  }
  return draws;
}

// Newest day first, but within a day the draw that ends earliest comes first. Results with only
// the open half are included.
std::vector<DeclaredDraw> Markets::declared_results(std::int64_t market_id, const DateRange& range) {
  auto statement = db_.prepare(
      "SELECT g.market_id, r.round_date, g.round_end, r.triple, r.single, r.jodi, r.triple2 "
      "FROM results r JOIN games g ON g.id = r.game_id WHERE g.market_id = ?1 AND r.round_date BETWEEN ?2 AND ?3 "
      "ORDER BY r.round_date DESC, g.round_end, g.id");
  statement.bind(market_id, range.from, range.to);
  std::vector<DeclaredDraw> declared;
  while (statement.next_row())
    declared.push_back({statement.integer(0), statement.text(1), statement.text(2),
                        DrawResult{statement.text(3), statement.text(4), statement.text(5), statement.text(6)}});
  return declared;
}

std::optional<std::string> Markets::first_result_date(std::int64_t market_id) {
  auto statement =
      db_.prepare("SELECT MIN(r.round_date) FROM results r JOIN games g ON g.id = r.game_id WHERE g.market_id = ?1");
  statement.bind(market_id);
  // MIN over no results still answers with a row, holding NULL, so the null check is what detects
  // a market without results.
  if (!statement.next_row() || statement.is_null(0)) return std::nullopt;
  return statement.text(0);
}

// A draw without a result becomes JSON null, so the lists can show it before its declaration.
nlohmann::json Markets::result_json(std::int64_t game_id, const std::string& round_date) {
  const auto declared = result(game_id, round_date);
  return declared ? to_json(*declared) : nlohmann::json(nullptr);
}

nlohmann::json Markets::draw_on_date_json(const Draw& draw, const std::string& round_date) {
  return {{"game_id", draw.game_id},
          {"round_date", round_date},
          {"round_start", draw.round_start},
          {"round_end", draw.round_end},
          {"result", result_json(draw.game_id, round_date)}};
}

// Looks at today and yesterday only, so it may return fewer than count rows. With a count of 5 and
// 3 draws ended today, the other 2 come from yesterday's latest. Draws that have not ended today
// are left out.
nlohmann::json Markets::latest_results(std::int64_t market_id, const LocalTime& now, std::size_t count) {
  auto draws = draws_of(market_id);
  auto rows = nlohmann::json::array();
  const int today = *parse_date(now.date);
  for (int day = today; day >= today - 1 && rows.size() < count; --day) {
    const auto date = format_date(day);
    for (auto draw = draws.rbegin(); draw != draws.rend() && rows.size() < count; ++draw) {
      if (day == today && !draw_has_ended(*draw, now.seconds_of_day)) continue;
      if (!draw_held_on(*draw, date)) continue;
      rows.push_back(draw_on_date_json(*draw, date));
    }
  }
  return rows;
}

// Pages through draws, not days, and sets total to the number of draws in the whole range. Both
// dates of the range must parse, as they are dereferenced directly.
nlohmann::json Markets::result_history(std::int64_t market_id, const DateRange& range, const PageRequest& page,
                                       const LocalTime& now, std::int64_t& total) {
  const auto draws = draws_of(market_id);
  const int today = *parse_date(now.date);
  const int first_day = *parse_date(range.from);
  // Days after today are cut off, so a range reaching into the future adds neither rows nor to
  // total.
  const int last_day = std::min(*parse_date(range.to), today);
  const auto draws_on = [&](int day) {
    std::vector<const Draw*> listed;  // latest first
    // Today's draws appear as soon as they have started, earlier than in latest_results, which
    // waits for the end. The pointers refer into draws, which must stay unchanged while they are
    // used.
    for (auto draw = draws.rbegin(); draw != draws.rend(); ++draw)
      if ((day < today || draw_has_started(*draw, now.seconds_of_day)) && draw_held_on(*draw, format_date(day)))
        listed.push_back(&*draw);
    return listed;
  };
  total = 0;
  auto rows = nlohmann::json::array();
  std::int64_t skip = page.offset();
  for (int day = last_day; day >= first_day; --day) {
    const auto listed = draws_on(day);
    total += static_cast<std::int64_t>(listed.size());
    for (const Draw* draw : listed) {
      // With 4 draws a day, an offset of 10 and a length of 10, two days and 2 draws of the third
      // are skipped; the page takes the other 2 and all 4 of each of the next two days.
      if (skip > 0) {
        --skip;
        continue;
      }
      // A full page does not end the loop, because total still has to count the remaining days.
      if (static_cast<std::int64_t>(rows.size()) >= page.length) continue;
      const auto date = format_date(day);
      rows.push_back(draw_on_date_json(*draw, date));
    }
  }
  return rows;
}

void Markets::post_message(const std::string& message, const LocalTime& now) {
  db_.prepare("INSERT INTO messages (message, created_at) VALUES (?1, ?2)").bind(message, now.date_time).run();
}

nlohmann::json Markets::latest_messages(int count) {
  // Ordered by id rather than created_at, so messages posted at the same time still have a fixed
  // order.
  auto statement = db_.prepare("SELECT message, created_at FROM messages ORDER BY id DESC LIMIT ?1");
  statement.bind(count);
  auto rows = nlohmann::json::array();
  while (statement.next_row()) rows.push_back({{"message", statement.text(0)}, {"created_at", statement.text(1)}});
  return rows;
}

nlohmann::json Markets::current_version() {
  auto statement = db_.prepare(
      "SELECT (SELECT value FROM settings WHERE key = 'version'), "
      "(SELECT value FROM settings WHERE key = 'is_strickt_update')");
  // The outer SELECT has no FROM and so gives exactly one row, whatever settings holds.
  statement.next_row();
  // The reply is an array with one object, and the strict flag in it is the text true or false,
  // not a JSON boolean.
  return nlohmann::json::array({{{"version", statement.text(0)}, {"is_strickt_update", statement.text(1)}}});
}

// Upserts, so the first call and later ones work alike. The keys must keep the exact spelling that
// current_version reads.
void Markets::set_version(const std::string& version, bool strict) {
  auto upsert =
      "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
  db_.prepare(upsert).bind("version", version).run();
  db_.prepare(upsert).bind("is_strickt_update", strict ? "true" : "false").run();
}

}  // namespace vantoria
