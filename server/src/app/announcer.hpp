#pragma once
#include <optional>
#include <string>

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
};

}  // namespace vantoria
