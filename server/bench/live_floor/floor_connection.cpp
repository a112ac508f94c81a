/*
 * Drives one accepted socket as a chain of asynchronous steps, each started when the one before
 * completes, so that a single operation is under way at a time. An ordinary HTTP request is
 * answered and, on a kept-alive connection, followed by the next read. An upgrade request turns
 * the socket into a WebSocket and leads through open, join and registration to the send loop. The
 * completion handlers share ownership of the connection, and a step that fails starts no
 * successor, which lets the object go.
 */
#include "floor_connection.hpp"

#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>
#include <iostream>

#include "live/engine_packet.hpp"
#include "live/live_settings.hpp"

namespace vantoria::floor {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// What a counter is told: an Engine.IO open like the server's, and the
// namespace's CONNECT answer with a session and private id of the server's
// lengths.
const std::string kOpen = open_packet("floorsessionid000000", false, LiveSettings{});
const std::string kJoined =
    R"(40/tweb_socket,{"sid":"floorsocketid0000000","pid":"floorprivateid00000000000000000000000000000"})";

}  // namespace

void FloorConnection::read_request() {
  // A kept-alive connection comes back here, so the fields and body of the previous request are
  // dropped before the next is parsed.
  request_ = {};
  http::async_read(socket_, buffer_, request_,
                   [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                     if (!error) self->on_request();
                   });
}

void FloorConnection::on_request() {
  // Tested first because an upgrade is a GET, which the next line would answer with 404.
  if (beast::websocket::is_upgrade(request_)) return accept_counter();
  if (request_.method() != http::verb::post || request_.target() != "/emit") return answer(http::status::not_found, "");
  // The sends are done within this call, so the 200 goes out only after every socket has been
  // tried.
  const auto short_writes = loop_.announce();
  if (short_writes != 0)
    std::cerr << "live_floor: " << short_writes << " of " << loop_.size() << " sockets took part of a frame"
              << std::endl;
  answer(http::status::ok, R"({"success":true})");
}

void FloorConnection::answer(http::status status, std::string body) {
  // The write refers to the response until it completes, hence a member and not a local.
  response_ = {status, request_.version()};
  response_.set(http::field::content_type, "application/json");
  response_.keep_alive(request_.keep_alive());
  response_.body() = std::move(body);
  response_.prepare_payload();
  http::async_write(socket_, response_,
                    [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                      if (!error && self->response_.keep_alive()) self->read_request();
                    });
}

void FloorConnection::accept_counter() {
  // From here on the WebSocket stream owns the connection and socket_ is moved from.
  websocket_.emplace(std::move(socket_));
  websocket_->async_accept(request_, [self = shared_from_this()](const boost::system::error_code& error) {
    if (error) return;
    self->buffer_.clear();
    self->websocket_->text(true);
    self->open_engine_session();
  });
}

void FloorConnection::send_then(std::string text, void (FloorConnection::*next)()) {
  // asio::buffer does not copy, so the text must stay in this member, unchanged, until the write
  // has completed.
  outgoing_ = std::move(text);
  websocket_->async_write(asio::buffer(outgoing_),
                          [self = shared_from_this(), next](const boost::system::error_code& error, std::size_t) {
                            if (!error) ((*self).*next)();
                          });
}

void FloorConnection::read_then(void (FloorConnection::*next)()) {
  // async_read appends, so the last message goes first. What the counter sends is not examined:
  // its arrival alone moves the handshake on.
  buffer_.clear();
  websocket_->async_read(buffer_,
                         [self = shared_from_this(), next](const boost::system::error_code& error, std::size_t) {
                           if (!error) ((*self).*next)();
                         });
}

void FloorConnection::open_engine_session() { send_then(kOpen, &FloorConnection::await_join); }

void FloorConnection::await_join() { read_then(&FloorConnection::join); }

void FloorConnection::join() { send_then(kJoined, &FloorConnection::await_registration); }

void FloorConnection::await_registration() { read_then(&FloorConnection::hand_over); }

void FloorConnection::hand_over() {
  boost::system::error_code error;
  // release() gives up the descriptor without closing it, so the socket outlives this connection
  // and is closed by the send loop's destructor.
  const int socket = websocket_->next_layer().release(error);
  if (!error) loop_.hold(socket);
}

}  // namespace vantoria::floor
