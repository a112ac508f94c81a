#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace vantoria {

// The zone of the terminals' clocks, which show Indian time.
inline constexpr const char* kDefaultTimeZone = "Asia/Kolkata";

// Makes `zone`, a name of the system's zone database ("Asia/Kolkata",
// "UTC", "Etc/GMT-5"), the zone of every local time below, whatever the
// environment's TZ said. It sets the process's TZ, which the C library's
// conversions read under a lock of their own: call it before any other
// thread starts, and never again while one runs. False, changing nothing,
// for a zone the database lacks.
bool use_time_zone(const std::string& zone);

// A moment as the server writes it, in the zone of use_time_zone (else the
// process's local zone). Draw times are times of day in that zone, which
// must be the zone of the terminals' clocks.
struct LocalTime {
  std::int64_t epoch = 0;
  std::string date;  // YYYY-MM-DD
  int seconds_of_day = 0;
  std::string date_time;  // YYYY-MM-DD HH:mm:ss
  std::string iso8601;    // YYYY-MM-DDTHH:mm:ss+05:30
};

LocalTime local_time_at(std::time_t moment);
LocalTime local_now();
// Where the server reads the time its requests are handled at: local_now,
// or a clock a test moves.
using LocalClock = std::function<LocalTime()>;
// The moment of a local date ("YYYY-MM-DD", assumed valid) and time of day.
LocalTime local_time_on(const std::string& date, int seconds_of_day);

}  // namespace vantoria
