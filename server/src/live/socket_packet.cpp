#include "live/socket_packet.hpp"

namespace vantoria {
namespace {

using Type = SocketPacket::Type;

// Longest acknowledgement id kept exact by a JavaScript number.
constexpr std::size_t kMaxAckDigits = 15;

bool data_fits(const SocketPacket& packet) {
  const auto& data = packet.data;
  switch (packet.type) {
    case Type::Connect: return data.is_null() || data.is_object();
    case Type::Disconnect: return data.is_null();
    case Type::Event: return data.is_array() && !data.empty() && data.front().is_string();
    case Type::Ack: return data.is_array();
    case Type::ConnectError: return data.is_object() || data.is_string();
  }
  return false;
}

}  // namespace

std::optional<SocketPacket> parse_socket_packet(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '4') return std::nullopt;
  SocketPacket packet;
  packet.type = static_cast<Type>(text.front() - '0');
  text.remove_prefix(1);
  if (!text.empty() && text.front() == '/') {
    const auto comma = text.find(',');
    packet.name_space = std::string(text.substr(0, comma));
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  const auto digits = std::min(text.find_first_not_of("0123456789"), text.size());
  if (digits > kMaxAckDigits) return std::nullopt;
  if (digits > 0) {
    packet.ack_id = std::stoull(std::string(text.substr(0, digits)));
    text.remove_prefix(digits);
  }
  if (!text.empty()) {
    packet.data = nlohmann::json::parse(text, nullptr, false);
    if (packet.data.is_discarded()) return std::nullopt;
  }
  if (!data_fits(packet)) return std::nullopt;
  return packet;
}

std::string encode_socket_packet(const SocketPacket& packet) {
  std::string text(1, static_cast<char>('0' + static_cast<int>(packet.type)));
  if (packet.name_space != "/") text += packet.name_space + ',';
  if (packet.ack_id) text += std::to_string(*packet.ack_id);
  if (!packet.data.is_null()) text += packet.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text;
}

}  // namespace vantoria
