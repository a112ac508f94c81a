#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/status.hpp>

#include "api/endpoint_table.hpp"
#include "domain/refusal.hpp"
#include "http/cors_policy.hpp"
#include "http/http_responder.hpp"

namespace vantoria {

class Services;

// The admin listener's part: cookie sessions of admins who log in, and
// only same-origin browser calls (its own pages). Off on the counters' port.
struct AdminSessions {
  bool enabled = false;
  bool secure_cookies = false;  // the listener is TLS: cookies get `Secure`
};

// Turns one HTTP request into its reply: routing, then for the API origin
// check, preflight, request object, token check, handler, envelope. Never
// throws. The table's public entries (the results chart, the download page,
// the health check) are served before the API's checks: no origin check,
// GET only, their own replies.
class ApiResponder : public HttpResponder {
 public:
  ApiResponder(Services& services, EndpointTable table, CorsPolicy cors, AdminSessions admin_sessions = {})
      : services_(services), table_(std::move(table)), cors_(std::move(cors)), admin_sessions_(admin_sessions) {}

  boost::asio::awaitable<HttpResponse> respond(const HttpRequest& request,
                                               const boost::asio::ip::address& client) override;

 private:
  boost::asio::awaitable<HttpResponse> answer(const HttpRequest& request, const boost::asio::ip::address& client,
                                              const Endpoint* endpoint, std::string argument);
  boost::asio::awaitable<HttpResponse> serve_public(const HttpRequest& request, const Endpoint& endpoint);
  boost::asio::awaitable<Reply> run_endpoint(const Endpoint& endpoint, Call& call, std::string_view csrf_header);
  // Sends the call's notices to their counters (its work is committed).
  void tell_counters(const Call& call);
  bool admits_origin(const HttpRequest& request, std::string_view origin) const;
  HttpResponse answer_reply(const HttpRequest& request, const Endpoint& endpoint, const Call& call, const Reply& reply);

  Services& services_;
  EndpointTable table_;
  CorsPolicy cors_;
  AdminSessions admin_sessions_;
};

// The HTTP status of a refusal of this kind.
boost::beast::http::status status_of(Refusal::Kind kind);

}  // namespace vantoria
