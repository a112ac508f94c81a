/*
 * Serves Engine.IO over HTTP and hands WebSocket connections to their sessions. respond() answers
 * polling: without a session id it makes a session and registers it with the hub, with one it
 * finds the session and polls it or feeds it a payload. take_over() does the same lookup or
 * creation, then turns the connection into a WebSocket that the session owns. Session work is run
 * on the session's strand, never directly from the connection's coroutine.
 */
#include "live/live_channel.hpp"

#include <unistd.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

#include "http/request_target.hpp"
#include "live/live_hub.hpp"
#include "live/live_session.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {

namespace asio = boost::asio;
namespace http = boost::beast::http;

namespace {

// Refusals as Engine.IO servers word them.
enum class EngineRefusal {
  // The numbers are sent to the client as "code" and also index kMessages in refusal(), so the two
  // lists must keep the same order.
  UnknownTransport = 0,
  UnknownSession = 1,
  BadHandshakeMethod = 2,
  BadRequest = 3,
  Forbidden = 4,
  UnsupportedVersion = 5,
  TooManySessions = 6
};

// A parameter the request does not give is left empty. An empty session_id means that a new
// session is wanted.
struct EngineQuery {
  std::string version;
  std::string transport;
  std::string session_id;
};

// Walks the query pair by pair: "EIO=4&transport=polling" gives version "4", transport "polling"
// and no session id. Unknown keys are skipped, and a repeated key takes its last value.
EngineQuery engine_query(std::string_view target) {
  EngineQuery query;
  auto rest = split_target(target).query;
  while (!rest.empty()) {
    const auto end = rest.find('&');
    const auto pair = rest.substr(0, end);
    // Without a further '&' the whole rest is consumed, which ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) continue;
    // A value that cannot be decoded counts as empty, the same as a parameter not given.
    const auto value = percent_decode(pair.substr(equals + 1)).value_or("");
    const auto key = pair.substr(0, equals);
    if (key == "EIO") query.version = value;
    else if (key == "transport") query.transport = value;
    else if (key == "sid") query.session_id = value;
  }
  return query;
}

// Builds the JSON error answer. UnknownSession, for example, becomes status 400 with code 1 and
// "Session ID unknown"; only Forbidden and TooManySessions have a status of their own.
HttpResponse refusal(const HttpRequest& request, EngineRefusal refusal) {
  static constexpr const char* kMessages[] = {"Transport unknown", "Session ID unknown", "Bad handshake method",
                                              "Bad request",       "Forbidden",          "Unsupported protocol version",
                                              "Too many sessions"};
  const auto code = static_cast<int>(refusal);
  const auto status = refusal == EngineRefusal::Forbidden         ? http::status::forbidden
                      : refusal == EngineRefusal::TooManySessions ? http::status::service_unavailable
                                                                  : http::status::bad_request;
  return http_reply(status, request.keep_alive(), {{"Content-Type", "application/json"}},
                    nlohmann::json{{"code", code}, {"message", kMessages[code]}}.dump(), request.version());
}

// Polling answers differ from one request to the next at the same address, so no cache may keep
// them.
HttpResponse text_reply(const HttpRequest& request, std::string body) {
  return http_reply(http::status::ok, request.keep_alive(),
                    {{"Content-Type", "text/plain; charset=UTF-8"}, {"Cache-Control", "no-store"}}, std::move(body),
                    request.version());
}

// Why a request of this transport cannot be served, if it cannot.
std::optional<EngineRefusal> check(const HttpRequest& request, const CorsPolicy& cors, const EngineQuery& query,
                                   std::string_view transport) {
  if (!cors.admits(request[http::field::origin])) return EngineRefusal::Forbidden;
  if (query.version != "4") return EngineRefusal::UnsupportedVersion;
  if (query.transport != "polling" && query.transport != "websocket") return EngineRefusal::UnknownTransport;
  // The transport is a known one but does not fit how the request came, such as
  // transport=websocket on a plain HTTP request.
  if (query.transport != transport) return EngineRefusal::BadRequest;
  return std::nullopt;
}

// The connection's socket, moved out of the HTTP stream (its timers and its
// executor) onto the I/O context alone.
asio::ip::tcp::socket socket_of(asio::io_context& io, boost::beast::tcp_stream& stream,
                                boost::system::error_code& error) {
  asio::ip::tcp::socket socket(io);
  // Read while the stream still has its socket, because assign() below needs the protocol and the
  // bare handle does not carry it.
  const auto protocol = stream.socket().local_endpoint(error).protocol();
  if (error) return socket;
  // Releasing gives up the descriptor without closing it. From here until assign() succeeds no
  // object owns it, hence the explicit close on failure.
  const auto handle = stream.release_socket().release(error);
  if (error) return socket;
  socket.assign(protocol, handle, error);
  if (error) ::close(handle);
  return socket;
}

// The WebSocket the connection becomes: a plain one straight on the socket;
// a TLS one keeps its stream, TLS state and all.
WebSocket websocket_over(asio::io_context& io, boost::beast::tcp_stream& stream, boost::system::error_code& error) {
  // Afterwards the stream has no socket left, so the caller must go on with the WebSocket alone.
  return WebSocket(socket_of(io, stream, error));
}

// The TLS state cannot be separated from its stream, so the whole stream moves. Nothing here can
// fail, and the error is left as it was.
TlsWebSocket websocket_over(asio::io_context&, TlsStream& stream, boost::system::error_code&) {
  return TlsWebSocket(std::move(stream));
}

}  // namespace

// The path must match exactly; the query plays no part.
bool LiveChannel::serves(std::string_view target) const { return split_target(target).path == path_; }

std::shared_ptr<LiveSession> LiveChannel::new_session(bool polling, boost::beast::tcp_stream& stream) {
  boost::system::error_code unknown;
  auto client = stream.socket().remote_endpoint(unknown).address().to_string();
  return std::make_shared<LiveSession>(hub_.next_lane(), new_connection_id(), std::move(client),
                                       polling ? LiveSession::Transport::Polling : LiveSession::Transport::WebSocket,
                                       hub_, settings_, protocol_);
}

asio::awaitable<HttpResponse> LiveChannel::respond(boost::beast::tcp_stream& stream, const HttpRequest& request) {
  const std::string_view origin = request[http::field::origin];
  HttpResponse response;
  const auto query = engine_query(request.target());
  // A preflight is answered before the query is checked and touches no session. From an origin not
  // admitted it falls through to check(), which refuses it as Forbidden.
  if (request.method() == http::verb::options && cors_.admits(origin)) {
    response = HttpResponse{http::status::no_content, request.version()};
    response.keep_alive(request.keep_alive());
    cors_.decorate_preflight(response);
  } else if (const auto refused = check(request, cors_, query, "polling")) {
    co_return refusal(request, *refused);
  } else if (query.session_id.empty()) {
    response = co_await handshake(stream, request);
  } else {
    response = co_await exchange(stream, request, query.session_id);
  }
  // Refusals that handshake() and exchange() return get these headers as well.
  cors_.decorate(response, origin);
  co_return response;
}

asio::awaitable<HttpResponse> LiveChannel::handshake(boost::beast::tcp_stream& stream, const HttpRequest& request) {
  if (request.method() != http::verb::get) co_return refusal(request, EngineRefusal::BadHandshakeMethod);
  const auto session = new_session(true, stream);
  // Registered before the client can learn the id.
  if (!co_await hub_.add(session)) co_return refusal(request, EngineRefusal::TooManySessions);
  // Waiting here means the session has started before the client learns its id and can send a next
  // request. It also lets the lambda hold the session by reference.
  co_await asio::co_spawn(
      session->strand(),
      [&session]() -> asio::awaitable<void> {
        session->start();
        co_return;
      },
      asio::use_awaitable);
  co_return text_reply(request, open_packet(session->id(), true, settings_));
}

asio::awaitable<HttpResponse> LiveChannel::exchange(boost::beast::tcp_stream& stream, const HttpRequest& request,
                                                    const std::string& session_id) {
  // The shared pointer keeps the session alive for this request even if the hub removes it
  // meanwhile.
  const auto session = co_await hub_.find(session_id);
  if (!session) co_return refusal(request, EngineRefusal::UnknownSession);
  if (request.method() == http::verb::get) {
    // A client that gives up its waiting GET closes the connection (it
    // never sends more while the GET waits): the session goes with it, as
    // it would with a WebSocket.
    auto& socket = stream.socket();
    // The socket becoming readable stands for the client closing it. The handler posts to the
    // strand because it does not run there itself.
    socket.async_wait(asio::ip::tcp::socket::wait_read, [session](const boost::system::error_code& error) {
      if (!error) asio::post(session->strand(), [session] { session->abandon_poll(); });
    });
    const auto body = co_await asio::co_spawn(
        session->strand(), [&session] { return session->poll(); }, asio::use_awaitable);
    boost::system::error_code ignored;
    // Ends the watch once the poll is over: the handler then gets an error and leaves the session
    // alone. Otherwise the client's next request on this connection would look like a close.
    socket.cancel(ignored);
    if (!body) co_return refusal(request, EngineRefusal::BadRequest);
    co_return text_reply(request, *body);
  }
  if (request.method() != http::verb::post) co_return refusal(request, EngineRefusal::BadRequest);
  // A body over the limit costs the client its session as well as the request; one of exactly
  // max_payload bytes still fits.
  const bool fits = request.body().size() <= settings_.max_payload;
  const bool accepted = co_await asio::co_spawn(
      session->strand(),
      [&session, &request, fits]() -> asio::awaitable<bool> {
        if (fits) co_return session->receive_payload(request.body());
        session->close();
        co_return false;
      },
      asio::use_awaitable);
  if (!accepted) co_return refusal(request, EngineRefusal::BadRequest);
  co_return text_reply(request, "ok");
}

asio::awaitable<void> LiveChannel::take_over(boost::beast::tcp_stream& stream, const HttpRequest& request,
                                             std::shared_ptr<void> connection) {
  return take_over_stream(stream, request, std::move(connection));
}

asio::awaitable<void> LiveChannel::take_over(TlsStream& stream, const HttpRequest& request,
                                             std::shared_ptr<void> connection) {
  return take_over_stream(stream, request, std::move(connection));
}

// The common path of plain and TLS connections. `connection` is passed on to the session together
// with the WebSocket, or let go when this returns early.
template <class Stream>
asio::awaitable<void> LiveChannel::take_over_stream(Stream& stream, const HttpRequest& request,
                                                    std::shared_ptr<void> connection) {
  auto& tcp = boost::beast::get_lowest_layer(stream);
  const auto query = engine_query(request.target());
  auto refused = check(request, cors_, query, "websocket");
  std::shared_ptr<LiveSession> session;
  // Whether the session existed before this request. It decides who must clean up when a later
  // step fails.
  const bool upgrade = !query.session_id.empty();
  if (!refused && upgrade) {
    session = co_await hub_.find(query.session_id);
    if (!session) refused = EngineRefusal::UnknownSession;
  } else if (!refused) {
    session = new_session(false, tcp);
    if (!co_await hub_.add(session)) refused = EngineRefusal::TooManySessions;
  }
  boost::system::error_code error;
  if (refused) {
    auto response = refusal(request, *refused);
    // A refused connection ends here: the client is told so, gets the answer, and then sees the
    // sending side shut down.
    response.keep_alive(false);
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
    tcp.socket().shutdown(asio::ip::tcp::socket::shutdown_send, error);
    co_return;
  }
  tcp.expires_never();  // the heartbeat watches the connection from now on
  auto websocket = websocket_over(io_, stream, error);
  if (error) {
    // A session made for this connection would otherwise stay in the hub and count against the
    // caps with nothing to serve it. One being upgraded stays registered, as it was there before.
    if (!upgrade) hub_.remove(session->id());
    co_return;
  }
  // The HTTP request has already been read from the connection, so it is handed over for the
  // handshake instead of being read again.
  co_await websocket.async_accept(request, asio::redirect_error(asio::use_awaitable, error));
  if (error) {
    if (!upgrade) hub_.remove(session->id());
    co_return;
  }
  // The WebSocket can only be moved, so the handler owns it until the session takes it, which is
  // why the lambda is mutable. This coroutine does not wait for the session to finish with it.
  asio::post(session->strand(),
             [session, websocket = std::move(websocket), connection = std::move(connection)]() mutable {
               session->serve_websocket(std::move(websocket), std::move(connection));
             });
}

}  // namespace vantoria
