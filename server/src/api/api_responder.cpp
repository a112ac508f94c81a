#include "api/api_responder.hpp"

#include <boost/beast/http/field.hpp>
#include <iostream>

#include "api/money_action.hpp"
#include "app/services.hpp"
#include "http/request_params.hpp"
#include "http/request_target.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {

namespace http = boost::beast::http;
using boost::asio::awaitable;

namespace {

HttpResponse envelope(http::status status, const Reply& reply, bool keep_alive) {
  return http_reply(status, keep_alive,
                    {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
                    envelope_json(reply).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

HttpResponse refusal_response(const Refusal& refusal, bool keep_alive) {
  return HttpResponder::error_reply(status_of(refusal.kind), refusal.what(), keep_alive);
}

std::string bearer_token(const HttpRequest& request) {
  const std::string_view header = request[http::field::authorization];
  constexpr std::string_view scheme = "Bearer ";
  if (header.size() <= scheme.size() || !boost::beast::iequals(header.substr(0, scheme.size()), scheme)) return {};
  return std::string(header.substr(scheme.size()));
}

void authenticate(Store& store, Call& call, std::int64_t token_lifetime_seconds) {
  const auto owner = call.bearer_token.empty() ? std::nullopt
                                               : store.accounts.session_owner(token_digest(call.bearer_token),
                                                                              call.now.epoch, token_lifetime_seconds);
  if (!owner) throw Refusal(Refusal::Kind::Unauthenticated, "Your session has expired. Please log in again.");
  call.counter = store.accounts.counter(*owner);
}

}  // namespace

http::status status_of(Refusal::Kind kind) {
  switch (kind) {
    case Refusal::Kind::BadInput: return http::status::bad_request;
    case Refusal::Kind::Unauthenticated: return http::status::unauthorized;
    case Refusal::Kind::NotAllowed: return http::status::forbidden;
    case Refusal::Kind::NotFound: return http::status::not_found;
    case Refusal::Kind::WrongMethod: return http::status::method_not_allowed;
    case Refusal::Kind::Conflict: return http::status::conflict;
    case Refusal::Kind::TooManyRequests: return http::status::too_many_requests;
    case Refusal::Kind::Busy: return http::status::service_unavailable;
    case Refusal::Kind::Unacceptable: break;
  }
  return http::status::unprocessable_entity;
}

awaitable<HttpResponse> ApiResponder::respond(const HttpRequest& request, const boost::asio::ip::address& client) {
  std::string argument;
  const auto* endpoint = table_.find(split_target(request.target()).path, request.method(), argument);
  // Public pages for browsers and frames, and the health check: no origin
  // check, no token.
  if (endpoint && endpoint->access == Access::Public) co_return co_await serve_public(request, *endpoint);
  const std::string origin(request[http::field::origin]);
  if (!cors_.admits(origin))
    co_return refusal_response(not_allowed("Requests from this origin are not accepted"), request.keep_alive());
  HttpResponse response;
  if (request.method() == http::verb::options) {
    response = http_reply(http::status::no_content, request.keep_alive(), {}, {});
    cors_.decorate_preflight(response);
  } else {
    response = co_await answer(request, client, endpoint, std::move(argument));
  }
  cors_.decorate(response, origin);
  co_return response;
}

awaitable<HttpResponse> ApiResponder::answer(const HttpRequest& request, const boost::asio::ip::address& client,
                                             const Endpoint* endpoint, std::string argument) {
  try {
    if (!endpoint) throw not_found("There is no such API path");
    if (endpoint->method != request.method()) throw Refusal(Refusal::Kind::WrongMethod, "Wrong method for this path");
    Call call{request_params(request), std::move(argument), bearer_token(request), local_now(), std::nullopt,
              client.to_string(),      std::nullopt};
    if (endpoint->effect == Effect::MoneyAction)
      call.request_key = take_request_key(call.params, split_target(request.target()).path);
    const auto reply = co_await run_endpoint(*endpoint, call);
    co_return envelope(http::status::ok, reply, request.keep_alive());
  } catch (const Refusal& refusal) {
    co_return refusal_response(refusal, request.keep_alive());
  } catch (const std::exception& error) {
    std::cerr << "request to " << split_target(request.target()).path << " failed: " << error.what() << std::endl;
  }
  co_return HttpResponder::error_reply(http::status::internal_server_error, "The server could not complete the request",
                                       request.keep_alive());
}

awaitable<HttpResponse> ApiResponder::serve_public(const HttpRequest& request, const Endpoint& endpoint) {
  if (request.method() != endpoint.method) {
    const std::string method(http::to_string(endpoint.method));
    co_return http_reply(
        http::status::method_not_allowed, request.keep_alive(),
        {{"Cache-Control", "no-store"}, {"Allow", method}, {"Content-Type", "text/plain; charset=utf-8"}},
        "Only " + method + " is served here.\n");
  }
  co_return co_await std::get<PageHandler>(endpoint.handler)(services_, request);
}

awaitable<Reply> ApiResponder::run_endpoint(const Endpoint& endpoint, Call& call) {
  if (endpoint.access == Access::Admin && !(services_.admin_token && !call.bearer_token.empty() &&
                                            secrets_equal(call.bearer_token, *services_.admin_token)))
    throw Refusal(Refusal::Kind::Unauthenticated, "The admin token is missing or wrong");
  const bool counter_only = endpoint.access == Access::Counter;
  if (const auto* handler = std::get_if<StoreHandler>(&endpoint.handler)) {
    co_return co_await services_.in_store([&](Store& store) {
      if (counter_only) authenticate(store, call, services_.token_lifetime_seconds);
      return apply_once(store, call, *handler);
    });
  }
  if (counter_only) {
    co_await services_.in_store([&](Store& store) {
      authenticate(store, call, services_.token_lifetime_seconds);
      return true;
    });
  }
  co_return co_await std::get<AsyncHandler>(endpoint.handler)(services_, call);
}

}  // namespace vantoria
