#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantoria {

// One draw ("game") of a market's daily schedule. Times are times of day
// "HH:mm:ss" in the server's local time zone; a draw repeats every day.
struct Draw {
  std::int64_t game_id = 0;
  std::int64_t market_id = 0;
  std::string round_start;
  std::string round_end;
  std::string m_type;
  std::string o_type;
  // The days the draw is held, "YYYY-MM-DD", both inclusive; none: no bound.
  std::optional<std::string> from_date;
  std::optional<std::string> until_date;
};

// Whether the draw is held on `date` ("YYYY-MM-DD").
bool draw_held_on(const Draw& draw, const std::string& date);

// Seconds since midnight for "HH:mm:ss"; nothing for anything else.
std::optional<int> parse_time_of_day(std::string_view text);
std::string format_time_of_day(int seconds);
// "HH:mm:ss" the way the terminal shows draw times: "03:15 PM".
std::string format_clock_time(const std::string& time_of_day);

// Bets are taken until `bet_lock_minutes` before the round end.
bool draw_accepts_bets(const Draw& draw, int bet_lock_minutes, int now_seconds);
bool draw_has_ended(const Draw& draw, int now_seconds);
bool draw_has_started(const Draw& draw, int now_seconds);

// A market whose schedule (in list order) opens with a draw marked m_type
// "b" and o_type "o" takes jodi bets only until that draw's round end: the
// day's jodi is settled by then. Terminals hide their jodi chart at the
// same moment.
bool jodi_bets_closed(const std::vector<Draw>& schedule, int now_seconds);

}  // namespace vantoria
