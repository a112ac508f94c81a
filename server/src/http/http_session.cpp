#include "http/http_session.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <type_traits>

#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "http/channel.hpp"
#include "http/connection_tracker.hpp"
#include "http/http_date.hpp"
#include "http/http_responder.hpp"

namespace vantoria {

namespace http = boost::beast::http;
namespace asio = boost::asio;

namespace {

constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kTlsHandshakeTimeout = std::chrono::seconds(10);
constexpr auto kTlsShutdownTimeout = std::chrono::seconds(5);

template <class Stream>
constexpr bool kIsTls = std::is_same_v<Stream, TlsStream>;

// Every answer says the server's time.
void stamp_date(HttpResponse& response) {
  response.set(http::field::date, http_date(std::chrono::system_clock::now()));
}

// The reply to a request that could not be read, or nothing when the
// client simply went away.
std::optional<HttpResponse> reply_to_read_error(const boost::system::error_code& error) {
  if (error == http::error::body_limit)
    return HttpResponder::error_reply(http::status::payload_too_large, "The request body is too large", false);
  if (error == http::error::header_limit)
    return HttpResponder::error_reply(http::status::request_header_fields_too_large,
                                      "The request headers are too large", false);
  if (error.category() == make_error_code(http::error::end_of_stream).category() &&
      error != http::error::end_of_stream && error != http::error::partial_message)
    return HttpResponder::error_reply(http::status::bad_request, "The request is not valid HTTP", false);
  return std::nullopt;
}

}  // namespace

template <class Stream>
void HttpSession<Stream>::start() {
  boost::system::error_code unknown;
  client_ = connection().socket().remote_endpoint(unknown).address();
  slot_->on_shed([weak = this->weak_from_this()] {
    if (const auto self = weak.lock())
      asio::post(self->connection().get_executor(), [self] {
        boost::system::error_code ignored;
        self->connection().socket().close(ignored);
      });
  });
  asio::co_spawn(
      connection().get_executor(), [self = this->shared_from_this()] { return self->serve(); }, asio::detached);
}

// The TLS handshake of a TLS connection; false when it failed (a client
// speaking plain HTTP to the TLS port, say), and the connection closes.
template <class Stream>
asio::awaitable<bool> HttpSession<Stream>::begin() {
  if constexpr (kIsTls<Stream>) {
    connection().expires_after(kTlsHandshakeTimeout);
    boost::system::error_code error;
    slot_->idle(true);
    co_await stream_.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
    slot_->idle(false);
    co_return !error;
  } else {
    co_return true;
  }
}

// Ends the connection's sending side: TLS's close_notify first on a TLS
// connection.
template <class Stream>
asio::awaitable<void> HttpSession<Stream>::end() {
  boost::system::error_code ignored;
  if constexpr (kIsTls<Stream>) {
    connection().expires_after(kTlsShutdownTimeout);
    co_await stream_.async_shutdown(asio::redirect_error(asio::use_awaitable, ignored));
  }
  connection().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  co_return;
}

template <class Stream>
asio::awaitable<void> HttpSession<Stream>::serve() {
  if (!co_await begin()) co_return;
  for (;;) {
    http::request_parser<http::string_body> parser;
    // The channel may take larger bodies than the API (its own limit then
    // applies to them).
    parser.body_limit(channel_ ? std::max(kMaxBodyBytes, channel_->max_body()) : kMaxBodyBytes);
    parser.header_limit(kMaxHeaderBytes);
    connection().expires_after(kIdleTimeout);
    boost::system::error_code error;
    slot_->idle(true);  // until a request arrives: it may make room for another
    co_await http::async_read_header(stream_, buffer_, parser, asio::redirect_error(asio::use_awaitable, error));
    slot_->idle(false);
    // A body in a coding other than chunked has no end we could find but
    // the connection's: refused rather than read until the client hangs up.
    if (!error && parser.get().count(http::field::transfer_encoding) > 0 && !parser.chunked()) {
      auto reply =
          HttpResponder::error_reply(http::status::bad_request, "Only the chunked transfer coding is accepted", false);
      stamp_date(reply);
      co_await http::async_write(stream_, reply, asio::redirect_error(asio::use_awaitable, error));
      break;
    }
    if (!error && !parser.is_done())
      co_await http::async_read(stream_, buffer_, parser, asio::redirect_error(asio::use_awaitable, error));
    if (error) {
      if (auto reply = reply_to_read_error(error)) {
        stamp_date(*reply);
        co_await http::async_write(stream_, *reply, asio::redirect_error(asio::use_awaitable, error));
      }
      break;
    }
    const auto request = parser.release();
    HttpResponse response;
    if (!channel_ || !channel_->serves(request.target())) {
      response = co_await responder_.respond(request, client_);
    } else if (boost::beast::websocket::is_upgrade(request)) {
      co_await channel_->take_over(stream_, request, std::move(slot_));
      co_return;  // the stream now belongs to the channel, or is closed
    } else {
      response = co_await channel_->respond(connection(), request);
    }
    connection().expires_after(kIdleTimeout);
    stamp_date(response);
    co_await http::async_write(stream_, response, asio::redirect_error(asio::use_awaitable, error));
    if (error || !response.keep_alive()) break;
  }
  co_await end();
}

template class HttpSession<boost::beast::tcp_stream>;
template class HttpSession<TlsStream>;

}  // namespace vantoria
