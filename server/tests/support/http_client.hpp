#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace vantoria::testing {

struct HttpReply {
  int status = 0;
  nlohmann::json body;  // null when the body is not JSON
  std::string text;     // the body as sent
  boost::beast::http::fields headers;

  const nlohmann::json& data() const { return body.at("data"); }
  std::string message() const { return body.value("message", ""); }
};

// A keep-alive HTTP/1.1 client for one server on loopback, speaking the
// API's request forms: GET with the JSON object as the query string, POST
// with a JSON body, both with an optional bearer token.
class HttpClient {
 public:
  // `source`: the loopback address to connect from (127.0.0.x), so that a
  // test can be several clients; empty: the system's choice.
  HttpClient(std::string host, unsigned short port, std::string source = "");

  HttpReply get(const std::string& path, const nlohmann::json& query, const std::string& token = "");
  HttpReply post(const std::string& path, const nlohmann::json& body, const std::string& token = "");
  HttpReply post_text(const std::string& path, const std::string& body, const std::string& token = "");
  HttpReply send(boost::beast::http::request<boost::beast::http::string_body> request);

 private:
  void connect();

  std::string host_;
  unsigned short port_;
  std::string source_;
  boost::asio::io_context io_;
  boost::beast::tcp_stream stream_{io_};
  boost::beast::flat_buffer buffer_;
  bool connected_ = false;
};

std::string percent_encode(const std::string& text);

}  // namespace vantoria::testing
