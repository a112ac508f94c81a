/*
 * Interprets the Socket.IO packets of one live session and keeps its namespace state. receive()
 * sends nothing itself: it returns an Outcome of replies and of work for the caller. Joining takes
 * two steps: a CONNECT only yields a JoinRequest, and join() must follow with the opened session
 * before events are heeded or addressed_by() can be true.
 */
#include "live/counter_socket.hpp"

#include "live/engine_packet.hpp"
#include "live/session_journal.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {
namespace {

using Type = SocketPacket::Type;

// Display names of counters are at most this long.
constexpr std::size_t kMaxCounterName = 100;

std::string message_packet(const SocketPacket& packet) { return engine_packet::kMessage + encode_socket_packet(packet); }

// A text field of a CONNECT payload, when it is one of reasonable length.
std::optional<std::string> payload_text(const nlohmann::json& payload, const char* field) {
  if (!payload.is_object()) return std::nullopt;
  const auto found = payload.find(field);
  // A missing, non-text or overlong field reads as absent, so it does not make the packet
  // malformed. The limit counts bytes.
  if (found == payload.end() || !found->is_string() || found->get_ref<const std::string&>().size() > 128)
    return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

CounterSocket::Outcome CounterSocket::receive(std::string_view text) {
  const auto packet = parse_socket_packet(text);
  if (!packet) return {{}, true};
  const bool ours = packet->name_space == kCounterNamespace;
  switch (packet->type) {
    case Type::Connect:
      if (!ours)
        return {{message_packet({Type::ConnectError, packet->name_space, std::nullopt, {{"message", "Invalid namespace"}}})}};
      // A second CONNECT must not yield a second JoinRequest while the first is still being
      // opened.
      if (joined_ || joining_) return {};  // already (being) joined
      joining_ = true;
      return {{}, false, JoinRequest{payload_text(packet->data, "pid"), payload_text(packet->data, "offset")}};
    case Type::Disconnect:
      if (ours) joined_ = false;
      return {};
    case Type::Event: {
      // Events of a namespace the client has not joined are ignored, as
      // are events other than registerUser.
      if (!ours || !joined_ || packet->data.front() != "registerUser") return {};
      const auto& data = packet->data;
      // The size is tested first, so data[1] is in range. ["registerUser","A1"] registers; an
      // empty name, one of 101 bytes or a third element does not.
      const bool registered = data.size() == 2 && data[1].is_string() && !data[1].get_ref<const std::string&>().empty() &&
                              data[1].get_ref<const std::string&>().size() <= kMaxCounterName;
      Outcome outcome;
      if (registered) {
        counter_name_ = data[1].get<std::string>();
        outcome.registered = counter_name_;
      }
      // A rejected registration is acknowledged too, with [false], and leaves the earlier name in
      // place.
      if (packet->ack_id)
        outcome.replies.push_back(
            message_packet({Type::Ack, packet->name_space, packet->ack_id, nlohmann::json::array({registered})}));
      return outcome;
    }
    case Type::Ack:  // the server never asks for acknowledgements
      return {};
    case Type::ConnectError:
      break;
  }
  return {{}, true};
}

std::string CounterSocket::join(const OpenedSession& opened) {
  joining_ = false;
  joined_ = true;
  pid_ = opened.pid;
  // A session opened without a stored name keeps whatever name this object already has.
  if (opened.counter_name) counter_name_ = *opened.counter_name;
  auto answer = nlohmann::json::object();
  answer["sid"] = opened.sid;
  answer["pid"] = opened.pid;
  return message_packet({Type::Connect, std::string(kCounterNamespace), std::nullopt, std::move(answer)});
}

}  // namespace vantoria
