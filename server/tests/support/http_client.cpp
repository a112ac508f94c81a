#include "support/http_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace vantoria::testing {

namespace http = boost::beast::http;

std::string percent_encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

HttpClient::HttpClient(std::string host, unsigned short port, std::string source)
    : host_(std::move(host)), port_(port), source_(std::move(source)) {}

void HttpClient::connect() {
  if (!source_.empty()) {
    auto& socket = stream_.socket();
    socket.open(boost::asio::ip::tcp::v4());
    socket.bind({boost::asio::ip::make_address(source_), 0});
  }
  stream_.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address(host_), port_));
  connected_ = true;
}

HttpReply HttpClient::send(http::request<http::string_body> request) {
  request.version(11);
  request.set(http::field::host, host_);
  request.keep_alive(true);
  request.prepare_payload();
  for (int attempt = 0;; ++attempt) {
    try {
      if (!connected_) connect();
      http::write(stream_, request);
      http::response<http::string_body> response;
      http::read(stream_, buffer_, response);
      HttpReply reply;
      reply.status = response.result_int();
      reply.text = response.body();
      reply.body = nlohmann::json::parse(response.body(), nullptr, false);
      if (reply.body.is_discarded()) reply.body = nullptr;
      reply.headers = response.base();
      if (!response.keep_alive()) {
        stream_.close();
        connected_ = false;
      }
      return reply;
    } catch (const boost::system::system_error&) {
      // The server closed an idle keep-alive connection: reconnect once.
      stream_.close();
      connected_ = false;
      buffer_.clear();
      if (attempt > 0) throw;
    }
  }
}

HttpReply HttpClient::get(const std::string& path, const nlohmann::json& query, const std::string& token) {
  http::request<http::string_body> request{http::verb::get, path + "?" + percent_encode(query.dump()), 11};
  request.set(http::field::content_type, "application/json");
  if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
  return send(std::move(request));
}

HttpReply HttpClient::post(const std::string& path, const nlohmann::json& body, const std::string& token) {
  return post_text(path, body.dump(), token);
}

HttpReply HttpClient::post_text(const std::string& path, const std::string& body, const std::string& token) {
  http::request<http::string_body> request{http::verb::post, path, 11};
  request.set(http::field::content_type, "application/json");
  if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
  request.body() = body;
  return send(std::move(request));
}

}  // namespace vantoria::testing
