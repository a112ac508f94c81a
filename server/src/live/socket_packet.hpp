#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantoria {

// A Socket.IO v5 packet, carried in the data of an Engine.IO message:
// <type>[<namespace>,][<ack id>][<JSON data>].
struct SocketPacket {
  enum class Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4 };

  Type type = Type::Event;
  std::string name_space = "/";
  std::optional<std::uint64_t> ack_id;
  nlohmann::json data;  // null when the packet has none
};

// Nothing when the text is not a well-formed packet of a type with text
// data only (binary events and acks are not accepted here).
std::optional<SocketPacket> parse_socket_packet(std::string_view text);

std::string encode_socket_packet(const SocketPacket& packet);

}  // namespace vantoria
