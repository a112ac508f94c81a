#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/status.hpp>

#include "api/endpoint_table.hpp"
#include "domain/refusal.hpp"
#include "http/cors_policy.hpp"
#include "http/http_responder.hpp"

namespace vantoria {

class Services;

// Turns one HTTP request into its reply: routing, then for the API origin
// check, preflight, request object, token check, handler, envelope. Never
// throws. The table's public entries (the results chart, the download page,
// the health check) are served before the API's checks: no origin check,
// GET only, their own replies.
class ApiResponder : public HttpResponder {
 public:
  ApiResponder(Services& services, EndpointTable table, CorsPolicy cors)
      : services_(services), table_(std::move(table)), cors_(std::move(cors)) {}

  boost::asio::awaitable<HttpResponse> respond(const HttpRequest& request,
                                               const boost::asio::ip::address& client) override;

 private:
  boost::asio::awaitable<HttpResponse> answer(const HttpRequest& request, const boost::asio::ip::address& client,
                                              const Endpoint* endpoint, std::string argument);
  boost::asio::awaitable<HttpResponse> serve_public(const HttpRequest& request, const Endpoint& endpoint);
  boost::asio::awaitable<Reply> run_endpoint(const Endpoint& endpoint, Call& call);

  Services& services_;
  EndpointTable table_;
  CorsPolicy cors_;
};

// The HTTP status of a refusal of this kind.
boost::beast::http::status status_of(Refusal::Kind kind);

}  // namespace vantoria
