#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <cstddef>
#include <memory>
#include <string_view>

#include "http/http_responder.hpp"
#include "http/tls_stream.hpp"

namespace vantoria {

// A path of the port that a protocol of its own serves over HTTP (the live
// channel's Engine.IO endpoint): its plain requests are answered on the
// connection's stream, and a WebSocket upgrade there takes the stream over.
// The connection hands such requests to it instead of the responder.
class Channel {
 public:
  virtual ~Channel() = default;

  virtual bool serves(std::string_view target) const = 0;
  // Largest request body the channel takes.
  virtual std::size_t max_body() const = 0;

  // A plain request (or a refused one) read from the connection whose TCP
  // stream is `stream` (beneath the TLS of a TLS connection).
  virtual boost::asio::awaitable<HttpResponse> respond(boost::beast::tcp_stream& stream,
                                                       const HttpRequest& request) = 0;
  // A WebSocket upgrade request: takes the stream over, or answers the
  // refusal on it. `connection`: the connection's place, held as long as it
  // is open.
  virtual boost::asio::awaitable<void> take_over(boost::beast::tcp_stream& stream, const HttpRequest& request,
                                                 std::shared_ptr<void> connection) = 0;
  virtual boost::asio::awaitable<void> take_over(TlsStream& stream, const HttpRequest& request,
                                                 std::shared_ptr<void> connection) = 0;
};

}  // namespace vantoria
