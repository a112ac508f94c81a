#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "round_tally.hpp"

namespace vantoria::load {

// Told what happens to a session, on the session's thread.
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // Joined the counters' namespace and sent its registration.
  virtual void joined() = 0;
  // Its `round`-th announcement (from 0) arrived at `at`.
  virtual void announced(std::size_t round, Clock::time_point at) = 0;
  // The session ended or never started; the run is spoilt.
  virtual void lost(std::string_view why) = 0;
};

// One counter as a terminal holds it, straight over the WebSocket transport:
// Engine.IO v4 open, Socket.IO v5 join of the counters' namespace,
// registerUser, a pong for every ping, and the arrival time of every
// old_result announcement.
class CounterSession : public std::enable_shared_from_this<CounterSession> {
 public:
  CounterSession(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& server, SessionListener& listener);

  void start();

 private:
  void on_connect(const boost::system::error_code& error);
  void on_handshake(const boost::system::error_code& error);
  void read_next();
  void on_read(const boost::system::error_code& error);
  bool receive(std::string_view packet, Clock::time_point at);
  void send(const std::string& packet);
  void write_next();
  void lose(std::string_view why, const boost::system::error_code& error);

  boost::beast::websocket::stream<boost::beast::tcp_stream> websocket_;
  const boost::asio::ip::tcp::endpoint server_;
  SessionListener& listener_;
  boost::beast::flat_buffer read_buffer_;
  std::deque<const std::string*> outbox_;  // the packets are constants
  bool writing_ = false;
  bool joined_ = false;
  std::size_t announcements_ = 0;
};

}  // namespace vantoria::load
