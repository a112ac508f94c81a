#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <memory>

#include "http/tls_stream.hpp"

namespace vantoria {

class Channel;
class ConnectionSlot;
class HttpResponder;

// One client connection: reads requests one after another (keep-alive),
// answers each through the responder and writes the reply, on the
// connection's own strand. Requests for the channel's path (the live
// channel's) go to the channel instead, and a WebSocket upgrade there takes
// `stream_` over, as Beast's advanced server does. `Stream` is
// boost::beast::tcp_stream (plain HTTP) or TlsStream (HTTPS: the TLS
// handshake comes first).
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Stream stream, std::shared_ptr<ConnectionSlot> slot, HttpResponder& responder, Channel* channel)
      : stream_(std::move(stream)), slot_(std::move(slot)), responder_(responder), channel_(channel) {}

  void start();

 private:
  boost::asio::awaitable<void> serve();
  boost::asio::awaitable<bool> begin();
  boost::asio::awaitable<void> end();
  boost::beast::tcp_stream& connection() { return boost::beast::get_lowest_layer(stream_); }

  Stream stream_;
  boost::asio::ip::address client_;
  std::shared_ptr<ConnectionSlot> slot_;
  boost::beast::flat_buffer buffer_;
  HttpResponder& responder_;
  Channel* channel_;  // none: every request goes to the responder
};

extern template class HttpSession<boost::beast::tcp_stream>;
extern template class HttpSession<TlsStream>;

}  // namespace vantoria
