#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <string_view>

#include "http/api_responder.hpp"
#include "http/cors_policy.hpp"
#include "live/live_settings.hpp"

namespace vantoria {

class LiveHub;

// The Engine.IO endpoint under /socket.io/ on the API's own port: the
// handshake, polling requests, and WebSocket connections (new sessions and
// upgrades). Every request passes the API's origin check first.
class LiveChannel {
 public:
  LiveChannel(boost::asio::io_context& io, LiveHub& hub, CorsPolicy cors, LiveSettings settings)
      : io_(io), hub_(hub), cors_(std::move(cors)), settings_(settings) {}

  static bool serves(std::string_view target);

  // A polling request (or a refused one).
  boost::asio::awaitable<HttpResponse> respond(const HttpRequest& request);
  // A WebSocket upgrade request: takes the stream over, or answers the
  // refusal on it.
  boost::asio::awaitable<void> take_over(boost::beast::tcp_stream& stream, const HttpRequest& request);

 private:
  boost::asio::awaitable<HttpResponse> handshake(const HttpRequest& request);
  boost::asio::awaitable<HttpResponse> exchange(const HttpRequest& request, const std::string& session_id);

  boost::asio::io_context& io_;
  LiveHub& hub_;
  const CorsPolicy cors_;
  const LiveSettings settings_;
};

}  // namespace vantoria
