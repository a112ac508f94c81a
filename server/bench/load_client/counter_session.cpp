/*
 * Connects, upgrades to a WebSocket and then keeps one read under way, letting each packet decide
 * what is sent back or told to the listener. Writes form a second chain with a queue of its own,
 * since a reply can fall due while an earlier one is still going out. The handlers share ownership
 * of the session, so it must already belong to a shared_ptr when start() is called. A failure in
 * either chain is reported to the listener and ends that chain.
 */
#include "counter_session.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>

namespace vantoria::load {

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

constexpr std::string_view kTarget = "/socket.io/?EIO=4&transport=websocket";
// Engine.IO packet types this client meets.
constexpr char kOpen = '0';
constexpr char kClose = '1';
const std::string kPing = "2";
const std::string kPong = "3";
// The terminals' namespace: joining it, the server's answer (CONNECT, then
// the session's sid and pid), its refusal, registering as a counter, and
// the result announcement whose arrival is timed.
const std::string kJoin = "40/tweb_socket,";
constexpr std::string_view kJoined = "40/tweb_socket,{";
constexpr std::string_view kJoinRefused = "44/tweb_socket,";
const std::string kRegister = R"(42/tweb_socket,["registerUser","Bench Counter"])";
constexpr std::string_view kAnnouncement = R"(42/tweb_socket,["old_result",)";

}  // namespace

CounterSession::CounterSession(asio::io_context& io, const asio::ip::tcp::endpoint& server, SessionListener& listener)
    : websocket_(io), server_(server), listener_(listener) {}

void CounterSession::start() {
  beast::get_lowest_layer(websocket_)
      .async_connect(server_,
                     [self = shared_from_this()](const boost::system::error_code& error) { self->on_connect(error); });
}

void CounterSession::on_connect(const boost::system::error_code& error) {
  if (error) return lose("connect", error);
  auto& socket = beast::get_lowest_layer(websocket_).socket();
  socket.set_option(asio::ip::tcp::no_delay(true));  // as socket.io-client's WebSocket does
  const auto host = server_.address().to_string() + ':' + std::to_string(server_.port());
  websocket_.async_handshake(host, kTarget, [self = shared_from_this()](const boost::system::error_code& error) {
    self->on_handshake(error);
  });
}

void CounterSession::on_handshake(const boost::system::error_code& error) {
  if (error) return lose("WebSocket handshake", error);
  websocket_.text(true);
  read_next();
}

void CounterSession::read_next() {
  websocket_.async_read(read_buffer_, [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
    self->on_read(error);
  });
}

void CounterSession::on_read(const boost::system::error_code& error) {
  // Taken before anything else, so that handling the packet does not add to its arrival time.
  const auto at = Clock::now();
  if (error) return lose("read", error);
  const auto data = read_buffer_.cdata();
  const std::string_view packet(static_cast<const char*>(data.data()), data.size());
  if (!receive(packet, at)) return lose(std::string("unexpected packet: ").append(packet.substr(0, 80)), {});
  // packet is a view into this buffer, so the bytes may go only now. They must go before the next
  // read, which appends: the next packet would otherwise stand behind this one and match no
  // prefix.
  read_buffer_.consume(read_buffer_.size());
  read_next();
}

// False when the server breaks off the session or answers what no counter
// should get.
bool CounterSession::receive(std::string_view packet, Clock::time_point at) {
  if (packet == kPing) {
    send(kPong);
  } else if (packet.starts_with(kAnnouncement)) {
    // The old value is passed on: the first announcement is round 0, the second round 1.
    listener_.announced(announcements_++, at);
  } else if (!joined_ && packet.starts_with(kJoined)) {
    // Keeps a repeated answer from registering the session again and counting it twice as joined.
    joined_ = true;
    send(kRegister);
    listener_.joined();
  } else if (!packet.empty() && packet.front() == kOpen) {
    // The server speaks first; its open packet is the cue to ask for the namespace.
    send(kJoin);
  } else if (packet.starts_with(kJoinRefused) || (!packet.empty() && packet.front() == kClose)) {
    return false;
  }
  return true;  // other events (operator messages) are not timed
}

// A WebSocket stream allows one async_write at a time, so a packet starts a write only when none
// is running and otherwise waits its turn. The queue holds addresses, so the argument must outlive
// its write, as the constants above do; a temporary would not.
void CounterSession::send(const std::string& packet) {
  outbox_.push_back(&packet);
  if (!writing_) write_next();
}

void CounterSession::write_next() {
  if (outbox_.empty()) {
    // Lets the next send() start the chain again.
    writing_ = false;
    return;
  }
  writing_ = true;
  const auto* packet = outbox_.front();
  outbox_.pop_front();
  websocket_.async_write(asio::buffer(*packet),
                         [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                           if (error) return self->lose("write", error);
                           self->write_next();
                         });
}

void CounterSession::lose(std::string_view why, const boost::system::error_code& error) {
  // error is unset when a packet was the cause, and the reason then stands alone.
  std::string reason(why);
  if (error) reason.append(": ").append(error.message());
  listener_.lost(reason);
}

}  // namespace vantoria::load
