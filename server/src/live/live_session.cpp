#include "live/live_session.hpp"

#include <sys/socket.h>
#include <sys/uio.h>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "live/live_hub.hpp"
#include "live/websocket_frame.hpp"

namespace vantoria {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace {

const Frame kPingFrame = make_frame(std::string(1, engine_packet::kPing));
const Frame kNoopFrame = make_frame(std::string(1, engine_packet::kNoop));
constexpr std::string_view kProbe = "probe";
const std::string kProbeQuestion = engine_packet::kPing + std::string(kProbe);
const Frame kProbeAnswerFrame = make_frame(engine_packet::kPong + std::string(kProbe));
// Clients speak rarely, and little (a pong, a counter's name): a waiting
// read asks for this much room only, not the 1.5 KiB Beast would give every
// idle session; the rest of a longer message is read once it has begun.
constexpr std::size_t kWaitingReadBytes = 64;

// The socket beneath a WebSocket, plain or TLS.
asio::ip::tcp::socket& socket_of(asio::ip::tcp::socket& socket) { return socket; }
asio::ip::tcp::socket& socket_of(beast::tcp_stream& stream) { return stream.socket(); }

}  // namespace

LiveSession::LiveSession(LiveLane& lane, std::string id, std::string client_address, Transport transport, LiveHub& hub,
                         const LiveSettings& settings, const SessionProtocolFactory& protocol)
    : lane_(lane),
      strand_(lane.strand()),
      id_(std::move(id)),
      client_address_(std::move(client_address)),
      state_(transport == Transport::Polling ? State::Polling : State::WebSocket),
      hub_(hub),
      settings_(settings),
      protocol_(protocol(*this)),
      heartbeat_(strand_),
      connect_deadline_(strand_) {}

void LiveSession::start() {
  lane_.join(shared_from_this());
  arm_heartbeat();
  arm_connect_deadline();
}

// A client that opens a session and never joins a namespace only holds
// memory: it is dropped after the connect timeout.
void LiveSession::arm_connect_deadline() {
  connect_deadline_.expires_after(settings_.connect_timeout);
  connect_deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
    if (!error && !self->protocol_->joined_or_joining()) self->close();
  });
}

void LiveSession::send(Frame frame) {
  if (state_ == State::Closed) return;
  if (queue_.size() >= settings_.max_queued_packets) {
    close();  // cannot keep up
    return;
  }
  queue_.push_back(std::move(frame));
  flush();
}

void LiveSession::flush() {
  if (state_ != State::WebSocket) {
    if (poll_wake_) poll_wake_->cancel();
    return;
  }
  if (writing_ || queue_.empty()) return;
  writing_ = true;
  sending_.swap(queue_);
  write_next(0);
}

// A frame goes straight to the socket, header and payload in one sendmsg,
// with the bytes Beast would write for it: an announcement to thousands of
// sessions then costs one system call each and no asynchronous operation.
// Only what the socket cannot take at once waits for it to have room.
void LiveSession::write_next(std::size_t index) {
  for (; index < sending_.size(); ++index) {
    const auto& frame = *sending_[index];
    if (writes_through_beast_ || frame.bytes.size() > kLargestSingleFrame) return write_through_beast(index);
    const WebSocketFrameHeader header(frame.bytes.size(), frame.binary);
    const auto sent = send_now(header.bytes(), frame.bytes);
    if (sent < 0) return close();
    const auto whole = header.bytes().size() + frame.bytes.size();
    if (static_cast<std::size_t>(sent) < whole)
      return write_rest(index, (std::string(header.bytes()) + frame.bytes).substr(sent));
  }
  sending_.clear();
  writing_ = false;
  flush();
}

// The bytes the socket took at once (none when it has no room), or -1 when
// the connection is broken.
std::ptrdiff_t LiveSession::send_now(std::string_view header, const std::string& payload) {
  iovec parts[] = {{const_cast<char*>(header.data()), header.size()},
                   {const_cast<char*>(payload.data()), payload.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = std::size(parts);
  for (;;) {
    const auto sent =
        ::sendmsg(std::get<WebSocket>(*websocket_).next_layer().native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return sent;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) return -1;
  }
}

// The part of a frame the socket did not take, written once it has room;
// straight on the socket too, since the frame has begun. The session's next
// frame waits for it, and a slow client's queue fills as it always did.
void LiveSession::write_rest(std::size_t index, std::string rest) {
  writing_rest_ = true;
  auto bytes = std::make_shared<const std::string>(std::move(rest));
  asio::async_write(std::get<WebSocket>(*websocket_).next_layer(), asio::buffer(*bytes),
                    asio::bind_executor(strand_, [self = shared_from_this(), bytes, index](
                                                     const boost::system::error_code& error, std::size_t) {
                      self->writing_rest_ = false;
                      if (error) self->close();
                      else if (self->state_ != State::Closed) self->write_next(index + 1);
                    }));
}

void LiveSession::write_through_beast(std::size_t index) {
  const auto& frame = *sending_[index];
  on_websocket([&](auto& websocket) {
    websocket.binary(frame.binary);
    websocket.async_write(asio::buffer(frame.bytes),
                          asio::bind_executor(strand_, [self = shared_from_this(), index](
                                                           const boost::system::error_code& error, std::size_t) {
                            if (error) self->close();
                            else self->write_next(index + 1);
                          }));
  });
}

// Called by Beast within the session's read, before it answers the frame.
void LiveSession::on_control_frame(websocket::frame_type kind) {
  if (kind == websocket::frame_type::pong) return;
  // Beast's answer would land inside the frame whose rest is on its way:
  // the client, which sent it while not reading, loses its connection.
  if (writing_rest_) return close();
  writes_through_beast_ = true;
}

asio::awaitable<std::optional<std::string>> LiveSession::poll() {
  if (state_ == State::WebSocket) co_return std::nullopt;
  if (poll_wake_) {  // a second GET while one waits
    close();
    co_return std::nullopt;
  }
  poll_wake_.emplace(strand_, LiveTimer::time_point::max());
  while (queue_.empty() && (state_ == State::Polling || state_ == State::Upgrading)) {
    boost::system::error_code woken;
    co_await poll_wake_->async_wait(asio::redirect_error(asio::use_awaitable, woken));
    poll_wake_->expires_at(LiveTimer::time_point::max());
  }
  poll_wake_.reset();
  // A session the client closed, or upgraded, ends its last GET with a
  // noop; one the server closed tells the client so.
  if (closed_by_client_ || state_ == State::WebSocket) co_return std::string(1, engine_packet::kNoop);
  if (state_ == State::Closed) co_return std::string(1, engine_packet::kClose);
  auto body = join_payload(queue_);
  queue_.clear();
  co_return body;
}

bool LiveSession::receive_payload(std::string_view body) {
  if (state_ != State::Polling && state_ != State::Upgrading) return state_ != State::Closed;
  for (const auto packet : split_payload(body)) {
    bool accepted;
    if (!packet.empty() && packet.front() == engine_packet::kBinaryInPayload) {
      auto bytes = decode_binary_packet(packet.substr(1));
      accepted = bytes && protocol_->receive({std::move(*bytes), true});
    } else {
      accepted = receive(packet);
    }
    if (!accepted) {
      close();
      return false;
    }
    if (state_ == State::Closed) break;
  }
  return true;
}

void LiveSession::abandon_poll() {
  if (poll_wake_) close();
}

bool LiveSession::receive(std::string_view packet) {
  if (packet.empty()) return false;
  switch (packet.front()) {
    case engine_packet::kPong:
      awaiting_pong_ = false;
      arm_heartbeat();  // the next ping a full interval from now
      return true;
    case engine_packet::kMessage: return protocol_->receive({std::string(packet.substr(1)), false});
    case engine_packet::kClose:
      closed_by_client_ = true;
      close();
      return true;
    default: return false;
  }
}

void LiveSession::serve_websocket(WebSocket&& websocket, std::shared_ptr<void> connection) {
  if (!take_websocket(std::move(connection))) return;
  websocket_.emplace(std::in_place_type<WebSocket>, std::move(websocket));
  begin_websocket();
}

void LiveSession::serve_websocket(TlsWebSocket&& websocket, std::shared_ptr<void> connection) {
  if (!take_websocket(std::move(connection))) return;
  websocket_.emplace(std::in_place_type<TlsWebSocket>, std::move(websocket));
  // Frames written straight to the socket would bypass TLS.
  writes_through_beast_ = true;
  begin_websocket();
}

bool LiveSession::take_websocket(std::shared_ptr<void> connection) {
  if (websocket_ || (state_ != State::Polling && state_ != State::WebSocket)) return false;  // one WebSocket a session
  connection_ = std::move(connection);
  return true;
}

void LiveSession::begin_websocket() {
  on_websocket([this](auto& websocket) {
    websocket.set_option(
        websocket::stream_base::timeout{websocket::stream_base::none(), websocket::stream_base::none(), false});
    websocket.read_message_max(settings_.max_payload);
    websocket.control_callback([this](websocket::frame_type kind, std::string_view) { on_control_frame(kind); });
    websocket.text(true);
  });
  if (state_ == State::WebSocket) {
    start();
    send(make_frame(open_packet(id_, false, settings_)));
  } else {
    state_ = State::Upgrading;
  }
  read_next();
}

void LiveSession::read_next() {
  // A limit of 0 lets Beast size the read to what remains of the message.
  on_websocket([this](auto& websocket) {
    const auto limit = websocket.is_message_done() ? kWaitingReadBytes : 0;
    websocket.async_read_some(
        read_buffer_, limit,
        asio::bind_executor(strand_, [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
          self->on_read(error);
        }));
  });
}

void LiveSession::on_read(const boost::system::error_code& error) {
  if (state_ == State::Closed) return;
  if (!error && !on_websocket([](auto& websocket) { return websocket.is_message_done(); })) {
    read_next();
    return;
  }
  const auto data = read_buffer_.cdata();
  const std::string_view packet(static_cast<const char*>(data.data()), data.size());
  bool accepted = !error;
  const bool text = on_websocket([](auto& websocket) { return websocket.got_text(); });
  if (accepted && state_ == State::Upgrading) accepted = text && take_upgrade(packet);
  else if (accepted && text) accepted = receive(packet);
  else if (accepted) accepted = protocol_->receive({std::string(packet), true});
  if (!accepted) {
    close();
    return;
  }
  // An idle session keeps no more than its waiting read's few bytes.
  read_buffer_.consume(read_buffer_.size());
  read_buffer_.shrink_to_fit();
  if (state_ != State::Closed) read_next();
}

// The client probes the new transport ("2probe", answered "3probe"), the
// waiting GET is released with a noop, and "5" switches the session over.
bool LiveSession::take_upgrade(std::string_view packet) {
  if (!probed_ && packet == kProbeQuestion) {
    probed_ = true;
    // The answer goes through the session's one WebSocket writer (idle while
    // upgrading), so that a "5" arriving before it is written cannot start a
    // second write beside it: the queue follows once it is out.
    writing_ = true;
    sending_.push_back(kProbeAnswerFrame);
    write_next(0);
    send(kNoopFrame);
    return true;
  }
  if (!probed_ || packet != std::string_view(&engine_packet::kUpgrade, 1)) return false;
  state_ = State::WebSocket;
  if (poll_wake_) poll_wake_->cancel();
  flush();
  return true;
}

void LiveSession::arm_heartbeat() {
  heartbeat_.expires_after(awaiting_pong_ ? settings_.ping_timeout : settings_.ping_interval);
  heartbeat_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
    if (!error) self->on_heartbeat();
  });
}

void LiveSession::on_heartbeat() {
  if (state_ == State::Closed) return;
  if (awaiting_pong_) {
    close();  // no pong within the ping timeout
    return;
  }
  awaiting_pong_ = true;
  send(kPingFrame);
  if (state_ != State::Closed) arm_heartbeat();
}

void LiveSession::close() {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  heartbeat_.cancel();
  connect_deadline_.cancel();
  if (poll_wake_) poll_wake_->cancel();
  if (websocket_) {
    boost::system::error_code ignored;
    on_websocket([&](auto& websocket) { socket_of(beast::get_lowest_layer(websocket)).close(ignored); });
  }
  connection_.reset();
  lane_.leave(*this);
  hub_.remove(id_);
}

}  // namespace vantoria
