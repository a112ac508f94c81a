#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"
#include "domain/local_clock.hpp"
#include "domain/page_request.hpp"

namespace vantoria {

class Database;

struct Market {
  std::int64_t id = 0;
  std::string name;
  int bet_lock_time = 0;  // minutes before a round end when bets close
  bool is_fixed = false;  // the operator's own, default market
};

struct DrawOnDate {
  Draw draw;
  std::string round_date;
};

// A declared result with the draw it belongs to, as the results chart lists
// it: a draw is named by its round end.
struct DeclaredDraw {
  std::int64_t market_id = 0;
  std::string round_date;
  std::string round_end;
  DrawResult result;
};

// Markets, their daily draw schedules, declared results, the operator's
// messages and the version the terminals must run.
class Markets {
 public:
  explicit Markets(Database& db) : db_(db) {}

  std::int64_t create_market(const std::string& name, int bet_lock_time, bool is_fixed);
  std::optional<Market> market(std::int64_t id);
  std::optional<Market> fixed_market();
  std::vector<Market> all_markets();

  std::int64_t add_draw(const Draw& draw);
  std::optional<Draw> draw(std::int64_t game_id);
  std::vector<Draw> draws_of(std::int64_t market_id);
  // The market's draws held on `date`, in schedule order.
  std::vector<Draw> draws_on(std::int64_t market_id, const std::string& date);
  // The draw is held no more after `last_date`.
  void end_draw_after(std::int64_t game_id, const std::string& last_date);
  // Whether tickets are sold on the draw for `date` or a later day.
  bool sold_from(std::int64_t game_id, const std::string& date);
  void set_bet_lock(std::int64_t market_id, int bet_lock_time);
  // A closed day takes no bets on any of the market's draws.
  void set_day_closed(std::int64_t market_id, const std::string& date, bool closed);
  bool day_closed(std::int64_t market_id, const std::string& date);
  bool draw_cancelled(std::int64_t game_id, const std::string& date);
  // Refuses a result for a day to come, for a draw of today that has not
  // ended yet, or for a draw cancelled that day.
  void check_result_due(const Draw& draw, const std::string& round_date, const LocalTime& now);

  // Declares the open half, or the whole result; the close half may follow
  // a declared open half, but a complete result is final.
  void declare_result(std::int64_t game_id, const std::string& round_date, const DrawResult& result,
                      const LocalTime& now);
  std::optional<DrawResult> result(std::int64_t game_id, const std::string& round_date);
  std::vector<DrawOnDate> ended_draws_without_complete_result(const LocalTime& now);
  // Every draw on the days of the range without a complete result, oldest
  // first (in schedule order within a day).
  std::vector<DrawOnDate> draws_without_complete_result(const DateRange& range);
  // The declared results (halves included) of a market on the days of the
  // range, newest day first, by round end within a day.
  std::vector<DeclaredDraw> declared_results(std::int64_t market_id, const DateRange& range);
  // The day of the market's earliest declared result, if it has any.
  std::optional<std::string> first_result_date(std::int64_t market_id);

  // The latest ended draws of a market, most recent first, with results.
  nlohmann::json latest_results(std::int64_t market_id, const LocalTime& now, std::size_t count);
  // Every draw of the market on the days of the range (today: those begun).
  nlohmann::json result_history(std::int64_t market_id, const DateRange& range, const PageRequest& page,
                                const LocalTime& now, std::int64_t& total);

  void post_message(const std::string& message, const LocalTime& now);
  nlohmann::json latest_messages(int count);

  nlohmann::json current_version();
  void set_version(const std::string& version, bool strict);

 private:
  nlohmann::json result_json(std::int64_t game_id, const std::string& round_date);
  // A draw on one day with its result, as the result lists show it.
  nlohmann::json draw_on_date_json(const Draw& draw, const std::string& round_date);

  Database& db_;
};

}  // namespace vantoria
