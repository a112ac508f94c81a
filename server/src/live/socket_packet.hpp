#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/engine_packet.hpp"

namespace vantoria {

// Packet data keeps its objects' keys in the order they came, so that
// what a client sent can be sent back exactly.
using SocketData = nlohmann::ordered_json;

// A Socket.IO v5 packet, carried in Engine.IO messages:
// <type>[<attachments>-][<namespace>,][<ack id>][<JSON data>], and for a
// binary event or acknowledgement one binary message per attachment after
// it. Here binary attachments sit in `data` as binary values where their
// placeholders stood, and an event or acknowledgement carrying one is sent
// as a binary one.
struct SocketPacket {
  enum class Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

  Type type = Type::Event;
  std::string name_space = "/";
  std::optional<std::uint64_t> ack_id;
  SocketData data;  // null when the packet has none
};

// The Engine.IO messages that carry a packet: its text, then its
// attachments.
std::vector<Frame> socket_packet_frames(const SocketPacket& packet);
// The Engine.IO message of a packet without binary data, as text.
std::string socket_packet_message(const SocketPacket& packet);

// Rebuilds packets from the Engine.IO messages of one session. A packet
// that breaks the format makes the session malformed: it must be closed.
class SocketPacketDecoder {
 public:
  // Binary events and acknowledgements with more attachments than this are
  // refused (none: the namespace takes text only).
  explicit SocketPacketDecoder(std::size_t max_attachments) : max_attachments_(max_attachments) {}

  struct Decoded {
    std::optional<SocketPacket> packet;  // once complete
    bool malformed = false;
  };
  Decoded add(EngineMessage message);

 private:
  Decoded complete();

  std::size_t max_attachments_;
  std::optional<SocketPacket> pending_;  // waiting for its attachments
  std::size_t expected_attachments_ = 0;
  std::vector<std::string> attachments_;
};

}  // namespace vantoria
