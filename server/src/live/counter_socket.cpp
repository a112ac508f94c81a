#include "live/counter_socket.hpp"

#include "live/engine_packet.hpp"
#include "live/socket_packet.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {
namespace {

using Type = SocketPacket::Type;

// Display names of counters are at most this long.
constexpr std::size_t kMaxCounterName = 100;

std::string message_packet(const SocketPacket& packet) { return engine_packet::kMessage + encode_socket_packet(packet); }

}  // namespace

CounterSocket::Outcome CounterSocket::receive(std::string_view text) {
  const auto packet = parse_socket_packet(text);
  if (!packet) return {{}, true};
  const bool ours = packet->name_space == kCounterNamespace;
  switch (packet->type) {
    case Type::Connect:
      if (!ours)
        return {{message_packet({Type::ConnectError, packet->name_space, std::nullopt, {{"message", "Invalid namespace"}}})}};
      joined_ = true;
      return {{message_packet({Type::Connect, packet->name_space, std::nullopt, {{"sid", new_connection_id()}}})}};
    case Type::Disconnect:
      if (ours) joined_ = false;
      return {};
    case Type::Event: {
      // Events of a namespace the client has not joined are ignored, as
      // are events other than registerUser.
      if (!ours || !joined_ || packet->data.front() != "registerUser") return {};
      const auto& data = packet->data;
      const bool registered = data.size() == 2 && data[1].is_string() && !data[1].get_ref<const std::string&>().empty() &&
                              data[1].get_ref<const std::string&>().size() <= kMaxCounterName;
      if (registered) counter_name_ = data[1].get<std::string>();
      if (!packet->ack_id) return {};
      return {{message_packet({Type::Ack, packet->name_space, packet->ack_id, nlohmann::json::array({registered})})}};
    }
    case Type::Ack:  // the server never asks for acknowledgements
      return {};
    case Type::ConnectError:
      break;
  }
  return {{}, true};
}

}  // namespace vantoria
