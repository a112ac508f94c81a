#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <string>

#include "http/connection_tracker.hpp"

namespace vantoria {

class Channel;
class HttpResponder;

// Connections open at once: in all (never more than the descriptor limit
// leaves room for) and from one client address.
struct ConnectionLimits {
  std::size_t max_total = 20'000;
  std::size_t max_per_address = 1'024;
};

// Accepts connections and starts a session, on a strand of its own, for
// each, within the connection limits. When accepting fails (out of
// descriptors, say) it waits before trying again instead of spinning.
class Listener {
 public:
  Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, HttpResponder& responder,
           Channel& channel, ConnectionLimits limits = {});

  void start();
  void stop();
  boost::asio::ip::tcp::endpoint local_endpoint() const { return acceptor_.local_endpoint(); }
  std::string url() const;  // http://HOST:PORT

 private:
  boost::asio::awaitable<void> accept_loop();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  HttpResponder& responder_;
  Channel& channel_;
  std::shared_ptr<ConnectionTracker> connections_;
  boost::asio::steady_timer pause_;
};

}  // namespace vantoria
