#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vantoria {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// One header line of a reply.
struct HeaderLine {
  std::string_view name;
  std::string_view value;
};

// A reply of this server: `Server`, then `headers` in their order, the
// connection's keep-alive, then `body` with its length (none on a 204).
// `version`: HTTP/1.1 unless the reply answers in the request's own version.
// The connection stamps the `Date` on every reply on its way out.
HttpResponse http_reply(boost::beast::http::status status, bool keep_alive, std::initializer_list<HeaderLine> headers,
                        std::string body, unsigned version = 11);

// Answers the plain HTTP requests of a connection (everything that is not
// the live channel's).
class HttpResponder {
 public:
  virtual ~HttpResponder() = default;
  // `client`: the address the request came from.
  virtual boost::asio::awaitable<HttpResponse> respond(const HttpRequest& request,
                                                       const boost::asio::ip::address& client) = 0;

  // A refusal in the API's envelope ({"success": false, "message", "data": {}}
  // as JSON): the reply to a request that could not even be read (too
  // large, garbled; the connection then closes), and to every refused API call.
  static HttpResponse error_reply(boost::beast::http::status status, std::string_view message, bool keep_alive);
};

}  // namespace vantoria
