#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "http/tls_stream.hpp"
#include "live/engine_packet.hpp"
#include "live/live_lane.hpp"
#include "live/live_settings.hpp"
#include "live/session_protocol.hpp"

namespace vantoria {

class LiveHub;

// The WebSocket's socket runs on the I/O context itself; the session binds
// each completion to its strand.
using WebSocket = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;
// A WebSocket over TLS keeps the stream of the connection it upgraded.
using TlsWebSocket = boost::beast::websocket::stream<TlsStream>;
using LiveTimer = boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                                    boost::asio::wait_traits<std::chrono::steady_clock>, LiveStrand>;

// One Engine.IO session: its transport (HTTP long-polling, WebSocket, or
// polling on its way to WebSocket), the heartbeat, the packets waiting for
// the client, and the protocol that runs over it (the counters' Socket.IO
// namespace, or a test server's). Everything runs on the strand of the
// session's lane; the hub and the HTTP sessions reach it by posting there.
class LiveSession : public std::enable_shared_from_this<LiveSession> {
 public:
  enum class Transport { Polling, WebSocket };

  LiveSession(LiveLane& lane, std::string id, std::string client_address, Transport transport, LiveHub& hub,
              const LiveSettings& settings, const SessionProtocolFactory& protocol);

  const std::string& id() const { return id_; }
  const std::string& client_address() const { return client_address_; }
  const LiveStrand& strand() const { return strand_; }

  // Joins the session's lane and starts the heartbeat and the connect
  // deadline of a session the hub has taken.
  void start();
  void announce(const Announcement& announcement) { protocol_->announce(announcement); }
  // Queues a packet for the client; every write of the session goes
  // through this queue, in order.
  void send(Frame frame);
  // A polling GET: the waiting packets as one body, once there are any.
  // Nothing when the request breaks the protocol.
  boost::asio::awaitable<std::optional<std::string>> poll();
  // A polling POST; false when the body was malformed (the session is gone).
  bool receive_payload(std::string_view body);
  // The client of the waiting GET went away.
  void abandon_poll();
  // Runs the session over this WebSocket until either side closes: a new
  // session, or the upgrade of a polling one. Callbacks rather than
  // coroutines here: GCC 12 miscompiles coroutines holding this stream.
  // `connection` is the connection's place, held while the WebSocket is.
  void serve_websocket(WebSocket&& websocket, std::shared_ptr<void> connection);
  // The same over TLS: every write then goes through Beast.
  void serve_websocket(TlsWebSocket&& websocket, std::shared_ptr<void> connection);
  void close();

 private:
  enum class State { Polling, Upgrading, WebSocket, Closed };

  template <class Action>
  decltype(auto) on_websocket(Action&& action) {
    return std::visit(std::forward<Action>(action), *websocket_);
  }
  bool take_websocket(std::shared_ptr<void> connection);
  void begin_websocket();
  bool receive(std::string_view packet);
  void flush();
  void read_next();
  void on_read(const boost::system::error_code& error);
  bool take_upgrade(std::string_view packet);
  void write_next(std::size_t index);
  void write_through_beast(std::size_t index);
  std::ptrdiff_t send_now(std::string_view header, const std::string& payload);
  void write_rest(std::size_t index, std::string rest);
  void on_control_frame(boost::beast::websocket::frame_type kind);
  void arm_heartbeat();
  void on_heartbeat();
  void arm_connect_deadline();

  friend class LiveLane;

  LiveLane& lane_;
  std::size_t lane_place_ = LiveLane::kNotJoined;
  // The lane's strand, of its concrete type: handlers bound to it and timers
  // on it run without a type-erased executor, which would allocate at every
  // operation of every session.
  LiveStrand strand_;
  std::string id_;
  std::string client_address_;
  State state_;
  LiveHub& hub_;
  const LiveSettings& settings_;
  std::unique_ptr<SessionProtocol> protocol_;
  std::vector<Frame> queue_;
  std::vector<Frame> sending_;  // being written to the WebSocket
  std::optional<std::variant<WebSocket, TlsWebSocket>> websocket_;
  std::shared_ptr<void> connection_;
  boost::beast::flat_buffer read_buffer_;
  LiveTimer heartbeat_;
  LiveTimer connect_deadline_;
  std::optional<LiveTimer> poll_wake_;  // only while a GET waits
  bool awaiting_pong_ = false;
  bool writing_ = false;
  bool probed_ = false;  // an upgrade's probe has been answered
  bool closed_by_client_ = false;
  // The rest of a frame the socket took only part of is being written.
  bool writing_rest_ = false;
  // The client sent a ping or a close, which Beast answers with a write of
  // its own: from then on the session writes through Beast too.
  bool writes_through_beast_ = false;
};

}  // namespace vantoria
