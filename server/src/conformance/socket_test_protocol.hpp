#pragma once
#include <set>
#include <string>

#include "live/session_protocol.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

// Socket.IO's test server: the main namespace "/" and "/custom" accept
// every connection and at once emit `auth` with the client's CONNECT
// payload; on "/", each `message` event is answered with `message-back`
// and the same arguments, and each `message-with-ack` is acknowledged with
// them. Other namespaces are refused.
class SocketTestProtocol : public SessionProtocol {
 public:
  explicit SocketTestProtocol(LiveSession& session) : session_(session) {}

  bool receive(EngineMessage message) override;
  bool joined_or_joining() const override { return !joined_.empty(); }

 private:
  bool receive_packet(SocketPacket packet);
  void connect(const SocketPacket& packet);
  void answer_event(SocketPacket packet);
  void send(const SocketPacket& packet);

  LiveSession& session_;
  SocketPacketDecoder decoder_{1000};
  std::set<std::string> joined_;  // namespaces
};

}  // namespace vantoria
