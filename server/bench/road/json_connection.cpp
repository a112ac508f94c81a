/*
 * Carries one HTTP exchange at a time over a connection that opens on first use. The two public
 * calls build a request and hand it to the shared exchange, which connects if needed, writes,
 * reads and parses. Calls on one object must follow one another, because they share the stream and
 * its read buffer.
 */
#include "road/json_connection.hpp"

#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http.hpp>

#include "json_post.hpp"

namespace asio = boost::asio;
namespace http = boost::beast::http;

JsonConnection::JsonConnection(const asio::any_io_executor& executor, asio::ip::tcp::endpoint server, std::string token)
    : server_(server), stream_(executor), token_(std::move(token)) {}

asio::awaitable<Answer> JsonConnection::post(std::string_view path, const nlohmann::json& body) {
  // The temporary request lives until this whole expression ends, so the reference that exchange
  // holds stays valid across its suspensions.
  co_return co_await exchange(json_post(path, body, token_));
}

asio::awaitable<Answer> JsonConnection::get(std::string_view path) {
  http::request<http::string_body> request{http::verb::get, path, 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::authorization, "Bearer " + token_);
  request.keep_alive(true);
  co_return co_await exchange(request);
}

asio::awaitable<Answer> JsonConnection::exchange(const http::request<http::string_body>& request) {
  if (!connected_) {
    co_await stream_.async_connect(server_, asio::use_awaitable);
    stream_.socket().set_option(asio::ip::tcp::no_delay(true));
    connected_ = true;
  }
  co_await http::async_write(stream_, request, asio::use_awaitable);
  http::response<http::string_body> response;
  // The buffer is a member because a read may take in bytes past this response, which the next
  // read must find.
  co_await http::async_read(stream_, buffer_, response, asio::use_awaitable);
  // Once the server declines to keep the connection, the next call has to open a new one.
  if (!response.keep_alive()) {
    stream_.close();
    connected_ = false;
  }
  co_return Answer{response.result_int(), nlohmann::json::parse(response.body(), nullptr, false)};
}
