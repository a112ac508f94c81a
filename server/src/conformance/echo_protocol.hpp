#pragma once
#include "live/session_protocol.hpp"

namespace vantoria {

// Engine.IO's test server: every message the client sends comes back to it
// as it came, text or binary.
class EchoProtocol : public SessionProtocol {
 public:
  explicit EchoProtocol(LiveSession& session) : session_(session) {}

  bool receive(EngineMessage message) override;
  // Engine.IO alone has no namespaces to join.
  bool joined_or_joining() const override { return true; }

 private:
  LiveSession& session_;
};

}  // namespace vantoria
