#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <string>
#include <string_view>

#include "http/channel.hpp"
#include "http/cors_policy.hpp"
#include "http/http_responder.hpp"
#include "live/live_settings.hpp"
#include "live/session_protocol.hpp"

namespace vantoria {

class LiveHub;
class LiveSession;

// An Engine.IO endpoint under `path` (/socket.io/ on the API's own port):
// the handshake, polling requests, and WebSocket connections (new sessions
// and upgrades), with `protocol` running over each session. Every request
// passes the origin check first.
class LiveChannel final : public Channel {
 public:
  LiveChannel(boost::asio::io_context& io, std::string path, LiveHub& hub, SessionProtocolFactory protocol,
              CorsPolicy cors, LiveSettings settings)
      : io_(io),
        path_(std::move(path)),
        hub_(hub),
        protocol_(std::move(protocol)),
        cors_(std::move(cors)),
        settings_(settings) {}

  bool serves(std::string_view target) const override;
  std::size_t max_body() const override { return settings_.max_payload; }

  // A polling request (or a refused one) read from `stream`.
  boost::asio::awaitable<HttpResponse> respond(boost::beast::tcp_stream& stream, const HttpRequest& request) override;
  // A WebSocket connection, new or an upgrade of a polling session.
  boost::asio::awaitable<void> take_over(boost::beast::tcp_stream& stream, const HttpRequest& request,
                                         std::shared_ptr<void> connection) override;
  boost::asio::awaitable<void> take_over(TlsStream& stream, const HttpRequest& request,
                                         std::shared_ptr<void> connection) override;

 private:
  template <class Stream>
  boost::asio::awaitable<void> take_over_stream(Stream& stream, const HttpRequest& request,
                                                std::shared_ptr<void> connection);
  boost::asio::awaitable<HttpResponse> handshake(boost::beast::tcp_stream& stream, const HttpRequest& request);
  boost::asio::awaitable<HttpResponse> exchange(boost::beast::tcp_stream& stream, const HttpRequest& request,
                                                const std::string& session_id);
  std::shared_ptr<LiveSession> new_session(bool polling, boost::beast::tcp_stream& stream);

  boost::asio::io_context& io_;
  const std::string path_;
  LiveHub& hub_;
  const SessionProtocolFactory protocol_;
  const CorsPolicy cors_;
  const LiveSettings settings_;
};

}  // namespace vantoria
