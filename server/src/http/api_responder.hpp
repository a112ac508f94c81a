#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "api/endpoint_table.hpp"
#include "domain/local_clock.hpp"
#include "http/cors_policy.hpp"
#include "http/http_responder.hpp"

namespace vantoria {

class Services;
class Store;

// Turns one HTTP request into its reply: origin check, preflight, routing,
// request object, token check, handler, envelope. Never throws. It also
// serves what is not API: the public results chart (/chart), the download
// page (/download) and the load balancers' health check (/health).
class ApiResponder : public HttpResponder {
 public:
  ApiResponder(Services& services, EndpointTable table, CorsPolicy cors)
      : services_(services), table_(std::move(table)), cors_(std::move(cors)) {}

  boost::asio::awaitable<HttpResponse> respond(const HttpRequest& request,
                                               const boost::asio::ip::address& client) override;

  // A reply for a request that could not even be read (too large, garbled).
  static HttpResponse unreadable_request(boost::beast::http::status status, const std::string& message);

 private:
  boost::asio::awaitable<HttpResponse> answer(const HttpRequest& request, const boost::asio::ip::address& client);
  // A public page: GET only, no origin check, rendered from the store.
  boost::asio::awaitable<HttpResponse> public_page(const HttpRequest& request, std::string_view what,
                                                   std::function<std::string(Store&, const LocalTime&)> render);
  // 200 or 503 with a line of plain text; see api/health_check.hpp.
  boost::asio::awaitable<HttpResponse> health_check(const HttpRequest& request);
  boost::asio::awaitable<Reply> run_endpoint(const Endpoint& endpoint, Call& call);

  Services& services_;
  EndpointTable table_;
  CorsPolicy cors_;
};

}  // namespace vantoria
