#include "domain/draw_schedule.hpp"

#include <cstdio>

namespace vantoria {
namespace {

int two_digits(std::string_view text, std::size_t at) {
  const char high = text[at], low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

int seconds_of(const std::string& time_of_day) { return parse_time_of_day(time_of_day).value_or(0); }

}  // namespace

std::optional<int> parse_time_of_day(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const int hours = two_digits(text, 0), minutes = two_digits(text, 3), seconds = two_digits(text, 6);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return std::nullopt;
  return hours * 3600 + minutes * 60 + seconds;
}

std::string format_time_of_day(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string format_clock_time(const std::string& time_of_day) {
  const int seconds = seconds_of(time_of_day);
  const int hour = seconds / 3600;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, seconds / 60 % 60,
                hour < 12 ? "AM" : "PM");
  return text;
}

bool draw_accepts_bets(const Draw& draw, int bet_lock_minutes, int now_seconds) {
  return now_seconds < seconds_of(draw.round_end) - bet_lock_minutes * 60;
}

bool draw_has_ended(const Draw& draw, int now_seconds) { return now_seconds >= seconds_of(draw.round_end); }

bool draw_has_started(const Draw& draw, int now_seconds) { return now_seconds >= seconds_of(draw.round_start); }

bool jodi_bets_closed(const std::vector<Draw>& schedule, int now_seconds) {
  if (schedule.empty()) return false;
  const auto& first = schedule.front();
  return first.m_type == "b" && first.o_type == "o" && draw_has_ended(first, now_seconds);
}

bool draw_held_on(const Draw& draw, const std::string& date) {
  return (!draw.from_date || *draw.from_date <= date) && (!draw.until_date || date <= *draw.until_date);
}

}  // namespace vantoria
