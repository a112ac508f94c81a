#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "live/session_protocol.hpp"
#include "live/socket_packet.hpp"

namespace vantoria {

class ConnectedCounters;
class SessionJournal;
struct OpenedSession;

// The namespace the terminals join.
inline constexpr std::string_view kCounterNamespace = "/tweb_socket";

// The counters' Socket.IO side of one live session: joining the counters'
// namespace under a recoverable session (opened or recovered by the
// journal), the counter it registers as, and the announcements addressed
// to it, each once. Counters send text only: binary packets are refused.
class CounterProtocol : public SessionProtocol {
 public:
  CounterProtocol(LiveSession& session, SessionJournal& journal, ConnectedCounters& connected)
      : session_(session), journal_(journal), connected_(connected) {}
  ~CounterProtocol() override;
  CounterProtocol(const CounterProtocol&) = delete;
  CounterProtocol& operator=(const CounterProtocol&) = delete;

  bool receive(EngineMessage message) override;
  bool joined_or_joining() const override { return joined_ || joining_; }
  void announce(const Announcement& announcement) override;

 private:
  bool receive_packet(const SocketPacket& packet);
  void ask_to_join(const SocketData& payload);
  void join(const OpenedSession& opened);
  void register_counter(const SocketPacket& packet);
  void send(const SocketPacket& packet);
  // The session now speaks for the counter registered under `name`.
  void speak_for(const std::string& name);

  LiveSession& session_;
  SessionJournal& journal_;
  ConnectedCounters& connected_;
  SocketPacketDecoder decoder_{0};
  bool joined_ = false;
  bool joining_ = false;
  std::string pid_;               // the recoverable session's private id
  std::string counter_name_;      // as the counter registered itself
  std::int64_t last_offset_ = 0;  // the newest event this session has or never needs
};

}  // namespace vantoria
