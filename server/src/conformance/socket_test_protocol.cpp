#include "conformance/socket_test_protocol.hpp"

#include "live/live_session.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {
namespace {

using Type = SocketPacket::Type;

bool accepted_namespace(const std::string& name) { return name == "/" || name == "/custom"; }

}  // namespace

bool SocketTestProtocol::receive(EngineMessage message) {
  auto decoded = decoder_.add(std::move(message));
  return !decoded.malformed && (!decoded.packet || receive_packet(std::move(*decoded.packet)));
}

bool SocketTestProtocol::receive_packet(SocketPacket packet) {
  switch (packet.type) {
    case Type::Connect: connect(packet); return true;
    case Type::Disconnect: joined_.erase(packet.name_space); return true;
    case Type::Event:
      if (packet.name_space == "/" && joined_.count("/") > 0) answer_event(std::move(packet));
      return true;
    case Type::Ack: return true;
    default: return false;
  }
}

void SocketTestProtocol::connect(const SocketPacket& packet) {
  if (!accepted_namespace(packet.name_space)) {
    send({Type::ConnectError, packet.name_space, std::nullopt, {{"message", "Invalid namespace"}}});
    return;
  }
  joined_.insert(packet.name_space);
  send({Type::Connect, packet.name_space, std::nullopt, {{"sid", new_connection_id()}}});
  const auto auth = packet.data.is_null() ? SocketData::object() : packet.data;
  send({Type::Event, packet.name_space, std::nullopt, SocketData::array({"auth", auth})});
}

void SocketTestProtocol::answer_event(SocketPacket packet) {
  auto& arguments = packet.data;
  if (arguments.front() == "message") {
    arguments.front() = "message-back";
    packet.ack_id.reset();
    send(packet);
  } else if (arguments.front() == "message-with-ack" && packet.ack_id) {
    arguments.erase(arguments.begin());
    packet.type = Type::Ack;
    send(packet);
  }
}

void SocketTestProtocol::send(const SocketPacket& packet) {
  for (auto& frame : socket_packet_frames(packet)) session_.send(std::move(frame));
}

}  // namespace vantoria
