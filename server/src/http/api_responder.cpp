#include "http/api_responder.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/version.hpp>
#include <iostream>

#include "api/chart_page.hpp"
#include "api/download_page.hpp"
#include "api/health_check.hpp"
#include "api/money_action.hpp"
#include "app/services.hpp"
#include "domain/refusal.hpp"
#include "http/request_params.hpp"
#include "http/request_target.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {

namespace http = boost::beast::http;
using boost::asio::awaitable;

namespace {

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

HttpResponse envelope(http::status status, const Reply& reply, bool keep_alive) {
  HttpResponse response{status, 11};
  response.set(http::field::server, "vantoria-operator");
  response.set(http::field::content_type, "application/json; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(keep_alive);
  response.body() = envelope_json(reply).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  response.prepare_payload();
  return response;
}

HttpResponse refusal_response(const Refusal& refusal, bool keep_alive) {
  return envelope(status_of(refusal.kind), Reply{false, refusal.what(), nlohmann::json::object()}, keep_alive);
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

HttpResponse ApiResponder::unreadable_request(http::status status, const std::string& message) {
  return envelope(status, Reply{false, message, nlohmann::json::object()}, false);
}

awaitable<HttpResponse> ApiResponder::respond(const HttpRequest& request, const boost::asio::ip::address& client) {
  // Public pages for browsers and frames: no origin check, no token.
  const auto path = split_target(request.target()).path;
  if (path == kChartPath)
    co_return co_await public_page(request, "the results chart", [&request](Store& store, const LocalTime& now) {
      const auto parameters = query_parameters(split_target(request.target()).query);
      if (!parameters) throw bad_input("The query string is not correctly percent-encoded.");
      return chart_page_html(store, now, chart_view_of(*parameters));
    });
  if (path == kDownloadPath)
    co_return co_await public_page(request, "the download page",
                                   [](Store& store, const LocalTime&) { return download_page_html(store); });
  if (path == kHealthPath) co_return co_await health_check(request);
  const std::string origin(request[http::field::origin]);
  if (!cors_.admits(origin))
    co_return refusal_response(not_allowed("Requests from this origin are not accepted"), request.keep_alive());
  HttpResponse response;
  if (request.method() == http::verb::options) {
    response = HttpResponse{http::status::no_content, 11};
    response.set(http::field::server, "vantoria-operator");
    response.keep_alive(request.keep_alive());
    cors_.decorate_preflight(response);
  } else {
    response = co_await answer(request, client);
  }
  cors_.decorate(response, origin);
  co_return response;
}

awaitable<HttpResponse> ApiResponder::answer(const HttpRequest& request, const boost::asio::ip::address& client) {
  try {
    std::string argument;
    const auto path = split_target(request.target()).path;
    const auto* endpoint = table_.find(path, argument);
    if (!endpoint) throw not_found("There is no such API path");
    if (endpoint->method != request.method()) throw Refusal(Refusal::Kind::WrongMethod, "Wrong method for this path");
    Call call{request_params(request), std::move(argument), bearer_token(request), local_now(), std::nullopt,
              client.to_string(),      std::nullopt};
    if (endpoint->effect == Effect::MoneyAction) call.request_key = take_request_key(call.params, path);
    const auto reply = co_await run_endpoint(*endpoint, call);
    co_return envelope(http::status::ok, reply, request.keep_alive());
  } catch (const Refusal& refusal) {
    co_return refusal_response(refusal, request.keep_alive());
  } catch (const std::exception& error) {
    std::cerr << "request to " << split_target(request.target()).path << " failed: " << error.what() << std::endl;
  }
  co_return envelope(http::status::internal_server_error,
                     Reply{false, "The server could not complete the request", nlohmann::json::object()},
                     request.keep_alive());
}

awaitable<HttpResponse> ApiResponder::public_page(const HttpRequest& request, std::string_view what,
                                                  std::function<std::string(Store&, const LocalTime&)> render) {
  HttpResponse response{http::status::ok, 11};
  response.set(http::field::server, "vantoria-operator");
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(request.keep_alive());
  if (request.method() != http::verb::get) {
    response.result(http::status::method_not_allowed);
    response.set(http::field::allow, "GET");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = "Only GET is served here.\n";
  } else {
    try {
      const auto now = local_now();
      response.body() = co_await services_.in_store([&](Store& store) { return render(store, now); });
      response.set(http::field::content_type, "text/html; charset=utf-8");
      // Nothing on the page runs: even a name that slipped through escaping could not.
      response.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    } catch (const Refusal& refusal) {
      response.result(status_of(refusal.kind));
      response.set(http::field::content_type, "text/plain; charset=utf-8");
      response.body() = refusal.what() + std::string("\n");
    } catch (const std::exception& error) {
      std::cerr << what << " failed: " << error.what() << std::endl;
      response.result(http::status::internal_server_error);
      response.set(http::field::content_type, "text/plain; charset=utf-8");
      response.body() = "The server could not make " + std::string(what) + ".\n";
    }
  }
  response.prepare_payload();
  co_return response;
}

awaitable<HttpResponse> ApiResponder::health_check(const HttpRequest& request) {
  HttpResponse response{http::status::ok, 11};
  response.set(http::field::server, "vantoria-operator");
  response.set(http::field::cache_control, "no-store");
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.keep_alive(request.keep_alive());
  if (request.method() != http::verb::get) {
    response.result(http::status::method_not_allowed);
    response.set(http::field::allow, "GET");
    response.body() = "Only GET is served here.\n";
    response.prepare_payload();
    co_return response;
  }
  // The store's answer races a timer: a database thread that is stuck must
  // not keep the balancer's check waiting. Both complete on this session's
  // strand; the probe outlives this coroutine when the store answers late.
  struct Probe {
    explicit Probe(const boost::asio::any_io_executor& executor) : deadline(executor) {}
    boost::asio::steady_timer deadline;
    std::optional<bool> answered;  // empty while the store has not answered
  };
  const auto executor = co_await boost::asio::this_coro::executor;
  const auto probe = std::make_shared<Probe>(executor);
  probe->deadline.expires_after(kHealthDeadline);
  auto store_answers = services_.in_store([](Store& store) {
    check_store_answers(store);
    return true;
  });
  boost::asio::co_spawn(executor, std::move(store_answers), [probe](std::exception_ptr error, bool) {
    probe->answered = !error;
    probe->deadline.cancel();
  });
  if (!probe->answered) {
    boost::system::error_code ignored;
    co_await probe->deadline.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
  }
  if (probe->answered.value_or(false)) {
    response.body() = "ok\n";
  } else {
    response.result(http::status::service_unavailable);
    response.body() = "The database does not answer.\n";
  }
  response.prepare_payload();
  co_return response;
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
