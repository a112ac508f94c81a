#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "live/engine_packet.hpp"

namespace vantoria {

class LiveSession;

// An event journaled for the counters: to every counter, or to those
// registered under `counter_name`.
struct Announcement {
  Frame frame;
  std::optional<std::string> counter_name;
  std::int64_t offset = 0;
  // Not an event: the sessions of `counter_name` are closed (the counter
  // was disabled or its password reset).
  bool ends_sessions = false;
};

// What runs over one Engine.IO session: it takes the messages the client
// sends and answers through the session. Called on the session's strand.
class SessionProtocol {
 public:
  virtual ~SessionProtocol() = default;

  // A message from the client; false when it breaks the protocol (the
  // session is then closed).
  virtual bool receive(EngineMessage message) = 0;
  // Whether the client has joined a namespace, or asked to: a session that
  // has not by the connect timeout is closed.
  virtual bool joined_or_joining() const = 0;
  // An announcement to the counters; sessions that are no counter's ignore it.
  virtual void announce(const Announcement&) {}
};

// Makes the protocol of each new session.
using SessionProtocolFactory = std::function<std::unique_ptr<SessionProtocol>(LiveSession&)>;

}  // namespace vantoria
