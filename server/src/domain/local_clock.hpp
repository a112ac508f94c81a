#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace vantoria {

// A moment as the server writes it, in the process's local time zone (the
// TZ environment; `serve --time-zone` sets it). Draw times are times of day
// in that zone, which must be the zone of the terminals' clocks.
struct LocalTime {
  std::int64_t epoch = 0;
  std::string date;       // YYYY-MM-DD
  int seconds_of_day = 0;
  std::string date_time;  // YYYY-MM-DD HH:mm:ss
  std::string iso8601;    // YYYY-MM-DDTHH:mm:ss+05:30
};

LocalTime local_time_at(std::time_t moment);
LocalTime local_now();
// The moment of a local date ("YYYY-MM-DD", assumed valid) and time of day.
LocalTime local_time_on(const std::string& date, int seconds_of_day);

}  // namespace vantoria
