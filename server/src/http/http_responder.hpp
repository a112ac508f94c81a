#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace vantoria {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// Answers the plain HTTP requests of a connection (everything that is not
// the live channel's).
class HttpResponder {
 public:
  virtual ~HttpResponder() = default;
  // `client`: the address the request came from.
  virtual boost::asio::awaitable<HttpResponse> respond(const HttpRequest& request,
                                                       const boost::asio::ip::address& client) = 0;
};

}  // namespace vantoria
