#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <memory>
#include <string>

#include "http/connection_tracker.hpp"

namespace vantoria {

class Channel;
class HttpResponder;
class TlsContext;

// Connections open at once: in all (never more than the descriptor limit
// leaves room for) and from one client address.
struct ConnectionLimits {
  std::size_t max_total = 20'000;
  std::size_t max_per_address = 1'024;
};

// Accepts connections and starts a session, on a strand of its own, for
// each, within the connection limits. When accepting fails (out of
// descriptors, say) it waits before trying again instead of spinning.
// With a TLS context it speaks HTTPS (and WSS) only, each new connection
// with the context's current certificate. Without a channel (null) every
// request goes to the responder.
class Listener {
 public:
  Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, HttpResponder& responder,
           Channel* channel, ConnectionLimits limits = {}, std::shared_ptr<const TlsContext> tls = nullptr);

  void start();
  void stop();
  boost::asio::ip::tcp::endpoint local_endpoint() const { return acceptor_.local_endpoint(); }
  std::string url() const;  // http://HOST:PORT, or https://HOST:PORT with TLS

 private:
  boost::asio::awaitable<void> accept_loop();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  HttpResponder& responder_;
  Channel* channel_;
  std::shared_ptr<ConnectionTracker> connections_;
  const std::shared_ptr<const TlsContext> tls_;
  boost::asio::steady_timer pause_;
};

}  // namespace vantoria
