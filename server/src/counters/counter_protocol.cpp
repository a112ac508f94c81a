#include "counters/counter_protocol.hpp"

#include <boost/asio/post.hpp>

#include "counters/connected_counters.hpp"
#include "counters/session_journal.hpp"
#include "live/live_session.hpp"

namespace vantoria {
namespace {

using Type = SocketPacket::Type;

// Display names of counters are at most this long.
constexpr std::size_t kMaxCounterName = 100;

// A text field of a CONNECT payload, when it is one of reasonable length.
std::optional<std::string> payload_text(const SocketData& payload, const char* field) {
  if (!payload.is_object()) return std::nullopt;
  const auto found = payload.find(field);
  if (found == payload.end() || !found->is_string() || found->get_ref<const std::string&>().size() > 128)
    return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

CounterProtocol::~CounterProtocol() {
  if (!counter_name_.empty()) connected_.remove(counter_name_);
}

void CounterProtocol::speak_for(const std::string& name) {
  if (name == counter_name_) return;
  if (!counter_name_.empty()) connected_.remove(counter_name_);
  counter_name_ = name;
  connected_.add(counter_name_);
}

bool CounterProtocol::receive(EngineMessage message) {
  auto decoded = decoder_.add(std::move(message));
  return !decoded.malformed && (!decoded.packet || receive_packet(*decoded.packet));
}

bool CounterProtocol::receive_packet(const SocketPacket& packet) {
  const bool ours = packet.name_space == kCounterNamespace;
  switch (packet.type) {
    case Type::Connect:
      if (!ours) send({Type::ConnectError, packet.name_space, std::nullopt, {{"message", "Invalid namespace"}}});
      else if (!joined_ && !joining_) ask_to_join(packet.data);
      return true;
    case Type::Disconnect:
      if (ours) joined_ = false;
      return true;
    case Type::Event:
      // Events of a namespace the client has not joined are ignored, as
      // are events other than registerUser.
      if (ours && joined_ && packet.data.front() == "registerUser") register_counter(packet);
      return true;
    case Type::Ack:  // the server never asks for acknowledgements
      return true;
    default: return false;
  }
}

// The journal opens (or recovers) the session on its own thread; the answer
// comes back on the session's strand, ahead of any event journaled after it.
void CounterProtocol::ask_to_join(const SocketData& payload) {
  joining_ = true;
  journal_.open(payload_text(payload, "pid"), payload_text(payload, "offset"),
                [this, session = session_.shared_from_this()](OpenedSession opened) {
                  boost::asio::post(session->strand(), [this, session, opened = std::move(opened)] { join(opened); });
                });
}

void CounterProtocol::join(const OpenedSession& opened) {
  joining_ = false;
  joined_ = true;
  pid_ = opened.pid;
  if (opened.counter_name) speak_for(*opened.counter_name);
  auto answer = SocketData::object();
  answer["sid"] = opened.sid;
  answer["pid"] = opened.pid;
  send({Type::Connect, std::string(kCounterNamespace), std::nullopt, std::move(answer)});
  for (const auto& frame : opened.missed) session_.send(frame);
  last_offset_ = opened.last_offset;
}

void CounterProtocol::register_counter(const SocketPacket& packet) {
  const auto& data = packet.data;
  const bool registered = data.size() == 2 && data[1].is_string() && !data[1].get_ref<const std::string&>().empty() &&
                          data[1].get_ref<const std::string&>().size() <= kMaxCounterName;
  if (registered) {
    speak_for(data[1].get<std::string>());
    journal_.name_counter(pid_, counter_name_);
  }
  if (packet.ack_id) send({Type::Ack, packet.name_space, packet.ack_id, SocketData::array({registered})});
}

void CounterProtocol::announce(const Announcement& announcement) {
  if (announcement.ends_sessions) {
    if (!announcement.counter_name || *announcement.counter_name != counter_name_) return;
    // Told so, the client does not reconnect by itself. Closed after this
    // announcement's round of the lane, which it must not cut short.
    send({Type::Disconnect, std::string(kCounterNamespace), std::nullopt, SocketData()});
    boost::asio::post(session_.strand(), [session = session_.shared_from_this()] { session->close(); });
    return;
  }
  if (announcement.offset <= last_offset_ || !joined_) return;
  if (announcement.counter_name && *announcement.counter_name != counter_name_) return;
  last_offset_ = announcement.offset;
  session_.send(announcement.frame);
}

void CounterProtocol::send(const SocketPacket& packet) { session_.send(make_frame(socket_packet_message(packet))); }

}  // namespace vantoria
