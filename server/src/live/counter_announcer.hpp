#pragma once
#include <optional>
#include <string>

#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

class LiveHub;
class SessionJournal;

// What the server tells the connected counters. Every announcement is
// journaled first (so that a session that comes back gets what it missed),
// encoded once, then handed to the hub with its offset.
class CounterAnnouncer {
 public:
  CounterAnnouncer(LiveHub& hub, SessionJournal& journal) : hub_(hub), journal_(journal) {}

  // `old_result` to every counter: the result of `draw` of the market named so.
  void announce_result(const DrawResult& result, const Draw& draw, const std::string& market_name);
  // `brodcast_counter` to every counter, or to those registered under
  // `counter_name`.
  void announce_message(const std::string& message, std::optional<std::string> counter_name);

 private:
  void announce(SocketData event, std::optional<std::string> counter_name);

  LiveHub& hub_;
  SessionJournal& journal_;
};

}  // namespace vantoria
