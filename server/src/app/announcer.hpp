#pragma once
#include <optional>
#include <string>
#include <unordered_set>

#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"

namespace vantoria {

// What the request handlers and the demo tell the connected counters. The
// live channel's counter protocol carries it out (counters/counter_announcer.hpp);
// nothing below it needs to know how.
class Announcer {
 public:
  virtual ~Announcer() = default;

  // `old_result` to every counter: the result of `draw` of the market named so.
  virtual void announce_result(const DrawResult& result, const Draw& draw, const std::string& round_date,
                               const std::string& market_name) = 0;
  // `brodcast_counter` to every counter, or to those registered under
  // `counter_name`.
  virtual void announce_message(const std::string& message, std::optional<std::string> counter_name) = 0;
  // Closes the live sessions of the counter registered under `counter_name`
  // and forgets them, so that none of them comes back (a disabled counter,
  // a reset password).
  virtual void end_counter(const std::string& counter_name) = 0;
  // The display names of the counters with a live session open now.
  virtual std::unordered_set<std::string> connected_counters() const = 0;
};

}  // namespace vantoria
