#include "conformance/conformance_server.hpp"

#include <boost/asio/signal_set.hpp>
#include <boost/beast/http.hpp>

#include "conformance/echo_protocol.hpp"
#include "conformance/socket_test_protocol.hpp"
#include "http/cors_policy.hpp"
#include "http/http_responder.hpp"
#include "http/listener.hpp"
#include "live/live_channel.hpp"
#include "live/live_hub.hpp"

namespace vantoria {

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace {

// Everything but the live channel is not found.
class NotFound : public HttpResponder {
 public:
  asio::awaitable<HttpResponse> respond(const HttpRequest& request, const asio::ip::address&) override {
    HttpResponse response{http::status::not_found, request.version()};
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    co_return response;
  }
};

LiveSettings test_suite_settings() {
  LiveSettings settings;
  settings.ping_interval = std::chrono::milliseconds(300);
  settings.ping_timeout = std::chrono::milliseconds(200);
  settings.connect_timeout = std::chrono::milliseconds(1000);
  settings.max_payload = 1'000'000;
  return settings;
}

SessionProtocolFactory protocol_factory(ConformanceServer::Protocol protocol) {
  if (protocol == ConformanceServer::Protocol::EngineIo)
    return [](LiveSession& session) { return std::make_unique<EchoProtocol>(session); };
  return [](LiveSession& session) { return std::make_unique<SocketTestProtocol>(session); };
}

}  // namespace

ConformanceServer::ConformanceServer(const asio::ip::tcp::endpoint& endpoint, Protocol protocol)
    : hub_(std::make_unique<LiveHub>(io_, test_suite_settings())), no_api_(std::make_unique<NotFound>()) {
  channel_ = std::make_unique<LiveChannel>(io_, protocol == Protocol::EngineIo ? "/engine.io/" : "/socket.io/", *hub_,
                                           protocol_factory(protocol), CorsPolicy::any_origin(), test_suite_settings());
  listener_ = std::make_unique<Listener>(io_, endpoint, *no_api_, channel_.get());
  listener_->start();
}

ConformanceServer::~ConformanceServer() = default;

std::string ConformanceServer::url() const { return listener_->url(); }

void ConformanceServer::run() {
  asio::signal_set signals(io_, SIGINT, SIGTERM);
  signals.async_wait([this](const boost::system::error_code& error, int) {
    if (!error) {
      listener_->stop();
      io_.stop();
    }
  });
  io_.run();
}

}  // namespace vantoria
