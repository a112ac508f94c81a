#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <string>

namespace vantoria {

class HttpResponder;
class LiveChannel;

// Accepts connections and starts a session, on a strand of its own, for each.
class Listener {
 public:
  Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, HttpResponder& responder,
           LiveChannel& live);

  void start();
  void stop();
  boost::asio::ip::tcp::endpoint local_endpoint() const { return acceptor_.local_endpoint(); }
  std::string url() const;  // http://HOST:PORT

 private:
  boost::asio::awaitable<void> accept_loop();

  boost::asio::io_context& io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  HttpResponder& responder_;
  LiveChannel& live_;
};

}  // namespace vantoria
