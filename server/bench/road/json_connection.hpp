// One keep-alive connection to the server, as a terminal holds it: JSON
// requests in turn, each answer parsed.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/string_body.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

struct Answer {
  unsigned status = 0;
  nlohmann::json body;  // discarded when the answer was not JSON

  // HTTP 200 with `success` true.
  bool succeeded() const { return status == 200 && body.is_object() && body.value("success", false); }
  const nlohmann::json& data() const { return body.at("data"); }
  std::string message() const { return body.is_object() ? body.value("message", "") : "(not JSON)"; }
};

class JsonConnection {
 public:
  JsonConnection(const boost::asio::any_io_executor& executor, boost::asio::ip::tcp::endpoint server,
                 std::string token = {});

  boost::asio::awaitable<Answer> post(std::string_view path, const nlohmann::json& body);
  boost::asio::awaitable<Answer> get(std::string_view path);

 private:
  boost::asio::awaitable<Answer> exchange(const boost::beast::http::request<boost::beast::http::string_body>& request);

  boost::asio::ip::tcp::endpoint server_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::string token_;
  bool connected_ = false;
};
