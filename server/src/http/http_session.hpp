#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <memory>

namespace vantoria {

class Channel;
class ConnectionSlot;
class HttpResponder;

// One client connection: reads requests one after another (keep-alive),
// answers each through the responder and writes the reply, on the
// connection's own strand. Requests for the channel's path (the live
// channel's) go to the channel instead, and a WebSocket upgrade there takes
// `stream_` over, as Beast's advanced server does.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<ConnectionSlot> slot, HttpResponder& responder,
              Channel& channel)
      : stream_(std::move(socket)), slot_(std::move(slot)), responder_(responder), channel_(channel) {}

  void start();

 private:
  boost::asio::awaitable<void> serve();

  boost::beast::tcp_stream stream_;
  boost::asio::ip::address client_;
  std::shared_ptr<ConnectionSlot> slot_;
  boost::beast::flat_buffer buffer_;
  HttpResponder& responder_;
  Channel& channel_;
};

}  // namespace vantoria
