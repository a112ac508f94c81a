#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <optional>
#include <string>

#include "send_loop.hpp"

namespace vantoria::floor {

// One connection to the floor: either the trigger (POST /emit, which runs
// the send loop once, as often as asked on a kept-alive connection) or a
// counter, taken through just as much of the handshake as a counter needs
// to count itself registered (WebSocket upgrade, Engine.IO open, Socket.IO
// join of the counters' namespace, its registerUser read), then handed to
// the send loop as a bare socket.
class FloorConnection : public std::enable_shared_from_this<FloorConnection> {
 public:
  FloorConnection(boost::asio::ip::tcp::socket socket, SendLoop& loop) : socket_(std::move(socket)), loop_(loop) {}

  void start() { read_request(); }

 private:
  using WebSocket = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;

  void read_request();
  void on_request();
  void answer(boost::beast::http::status status, std::string body);
  void accept_counter();
  void send_then(std::string text, void (FloorConnection::*next)());
  void read_then(void (FloorConnection::*next)());
  void open_engine_session();
  void await_join();
  void join();
  void await_registration();
  void hand_over();

  boost::asio::ip::tcp::socket socket_;
  SendLoop& loop_;
  boost::beast::flat_buffer buffer_;
  boost::beast::http::request<boost::beast::http::string_body> request_;
  boost::beast::http::response<boost::beast::http::string_body> response_;
  std::optional<WebSocket> websocket_;
  std::string outgoing_;
};

}  // namespace vantoria::floor
