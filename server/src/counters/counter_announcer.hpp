#pragma once
#include <optional>
#include <string>

#include "app/announcer.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

class ConnectedCounters;
class LiveHub;
class SessionJournal;
struct JournalledEvent;

// What the server tells the connected counters. Every announcement is
// journaled first (so that a session that comes back gets what it missed);
// the journal delivers it with its offset to tell_counters, on every server
// instance that shares the journal.
class CounterAnnouncer final : public Announcer {
 public:
  CounterAnnouncer(SessionJournal& journal, LiveHub& hub, const ConnectedCounters& connected)
      : journal_(journal), hub_(hub), connected_(connected) {}

  void announce_result(const DrawResult& result, const Draw& draw, const std::string& round_date,
                       const std::string& market_name) override;
  void announce_message(const std::string& message, std::optional<std::string> counter_name) override;
  // On this server instance; on others sharing the journal the sessions
  // stay open until they drop, and cannot come back.
  void end_counter(const std::string& counter_name) override;
  std::unordered_set<std::string> connected_counters() const override;

 private:
  void announce(SocketData event, std::optional<std::string> counter_name);

  SessionJournal& journal_;
  LiveHub& hub_;
  const ConnectedCounters& connected_;
};

// A journaled event, encoded once, to the hub's sessions it is for.
void tell_counters(LiveHub& hub, const JournalledEvent& journalled);

}  // namespace vantoria
