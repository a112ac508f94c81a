/*
 * Turns a parsed HTTP request into a response. The path is looked up in the endpoint table; public
 * entries are served at once, and the rest pass the origin check before a preflight is answered or
 * a Call is built. That Call is the shared state: admission fills in the counter or admin, and
 * handlers may leave notices and a session cookie in it for the later steps. A StoreHandler is
 * admitted, run and audited in one visit to the store, while an AsyncHandler is admitted first and
 * then awaited. Refusals travel as exceptions and become a status in one place.
 */
#include "api/api_responder.hpp"

#include <boost/beast/http/field.hpp>
#include <iostream>

#include "api/admin_audit.hpp"
#include "api/admin_gate.hpp"
#include "api/csv_export.hpp"
#include "api/money_action.hpp"
#include "app/services.hpp"
#include "http/cookies.hpp"
#include "http/request_params.hpp"
#include "http/request_target.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {

namespace http = boost::beast::http;
using boost::asio::awaitable;

namespace {

// The replace handler turns invalid UTF-8 in a reply into the replacement character; with the
// default handler dump would throw and the reply would be lost.
HttpResponse envelope(http::status status, const Reply& reply, bool keep_alive) {
  return http_reply(status, keep_alive,
                    {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
                    envelope_json(reply).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

HttpResponse refusal_response(const Refusal& refusal, bool keep_alive) {
  return HttpResponder::error_reply(status_of(refusal.kind), refusal.what(), keep_alive);
}

// Gives an empty string when the header is absent, has another scheme or carries nothing after
// "Bearer ". The scheme matches in any letter case, the token is kept exactly as sent.
std::string bearer_token(const HttpRequest& request) {
  const std::string_view header = request[http::field::authorization];
  constexpr std::string_view scheme = "Bearer ";
  if (header.size() <= scheme.size() || !boost::beast::iequals(header.substr(0, scheme.size()), scheme)) return {};
  return std::string(header.substr(scheme.size()));
}

// Runs inside a store visit, before the handler, because handlers reach the counter through
// call.me(), which dereferences call.counter unchecked. The store is asked with the token's
// digest, not the token, and an empty token is refused without a lookup.
void authenticate(Store& store, Call& call, std::int64_t token_lifetime_seconds) {
  const auto owner = call.bearer_token.empty() ? std::nullopt
                                               : store.accounts.session_owner(token_digest(call.bearer_token),
                                                                              call.now.epoch, token_lifetime_seconds);
  if (!owner) throw Refusal(Refusal::Kind::Unauthenticated, "Your session has expired. Please log in again.");
  call.counter = store.accounts.counter(*owner);
}

constexpr std::string_view kAdminCookie = "vantoria_admin";

// Every admin call but a read (a GET) is an action the audit log keeps:
// the login's, and any other once an admin is known (calls without a
// session or token are not written, or anyone could fill the log).
bool audited(const Endpoint& endpoint, const Call& call) {
  // The answer can change during a call: for an Admin endpoint it is false until call.admin is
  // set, so it has to be asked again after admission.
  return endpoint.method != http::verb::get && call.path.starts_with("/admin/") &&
         (call.admin || endpoint.access != Access::Admin);
}

std::string outcome_of(const Reply& reply) { return reply.success ? "ok" : "refused: " + reply.message; }

// An empty token produces a line that removes the cookie, since Max-Age=0 expires it at once. Name
// and path must be the same when setting and clearing, or the browser would keep the old cookie.
std::string session_cookie_line(const std::string& token, bool secure) {
  auto line = std::string(kAdminCookie) + "=" + token + "; HttpOnly; SameSite=Strict; Path=/admin";
  if (token.empty()) line += "; Max-Age=0";
  if (secure) line += "; Secure";
  return line;
}

// "/admin/audit.csv" is downloaded as "audit.csv".
std::string csv_file_name(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

}  // namespace

// Has no default label, so a compiler can warn when a new kind is not handled. Unacceptable leaves
// the switch and gets 422.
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
  // The entry found may have a different method from the request, so both answer and serve_public
  // compare methods themselves. argument receives what follows a prefix route.
  const auto* endpoint = table_.find(split_target(request.target()).path, request.method(), argument);
  // Public pages for browsers and frames, and the health check: no origin
  // check, no token.
  if (endpoint && endpoint->access == Access::Public) co_return co_await serve_public(request, *endpoint);
  const std::string origin(request[http::field::origin]);
  if (!admits_origin(request, origin))
    co_return refusal_response(not_allowed("Requests from this origin are not accepted"), request.keep_alive());
  HttpResponse response;
  // A preflight is answered here whether or not the path exists; no token is looked at and no
  // handler runs.
  if (request.method() == http::verb::options) {
    response = http_reply(http::status::no_content, request.keep_alive(), {}, {});
    cors_.decorate_preflight(response);
  } else {
    response = co_await answer(request, client, endpoint, std::move(argument));
  }
  // Decorates error replies as well as good ones, because a browser hides a cross-origin reply
  // without these headers from the calling page. The admin listener serves one origin and sends
  // none.
  if (!admin_sessions_.enabled) cors_.decorate(response, origin);
  co_return response;
}

// The admin listener serves its own pages only: a browser call from any
// other origin is refused, whatever its cookies.
bool ApiResponder::admits_origin(const HttpRequest& request, std::string_view origin) const {
  if (!admin_sessions_.enabled) return cors_.admits(origin);
  // Browsers leave Origin out of ordinary page loads and same-origin GETs, and other clients need
  // not send it, so its absence is no ground for refusal.
  if (origin.empty()) return true;
  const std::string own =
      std::string(admin_sessions_.secure_cookies ? "https://" : "http://") + std::string(request[http::field::host]);
  return boost::beast::iequals(origin, own);
}

// Expected failures arrive as a Refusal and keep their message. Any other exception is logged with
// its details, and the client gets a general 500.
awaitable<HttpResponse> ApiResponder::answer(const HttpRequest& request, const boost::asio::ip::address& client,
                                             const Endpoint* endpoint, std::string argument) {
  if (!endpoint) co_return refusal_response(not_found("There is no such API path"), request.keep_alive());
  if (endpoint->method != request.method())
    co_return refusal_response(Refusal(Refusal::Kind::WrongMethod, "Wrong method for this path"), request.keep_alive());
  Call call;
  call.path = split_target(request.target()).path;
  call.path_argument = std::move(argument);
  call.bearer_token = bearer_token(request);
  // The clock is read once, so the session check, the handler and the audit entry all work with
  // the same time.
  call.now = services_.clock();
  call.client_address = client.to_string();
  call.all_rows = endpoint->csv;
  // Read on the admin listener only; on the counters' port the field stays empty, so a cookie
  // cannot stand in for a token there.
  if (admin_sessions_.enabled) call.session_cookie = cookie_value(request, kAdminCookie);
  // Carries the refusal out of the catch block, because co_await is not allowed inside a handler
  // and the audit write below needs it.
  std::optional<Refusal> refusal;
  try {
    call.params = request_params(request);
    // Must come after the parameters are read and before the handler runs, which then sees params
    // without the key.
    if (endpoint->effect == Effect::MoneyAction) call.request_key = take_request_key(call.params, call.path);
    const auto reply = co_await run_endpoint(*endpoint, call, request["X-CSRF-Token"]);
    co_return answer_reply(request, *endpoint, call, reply);
  } catch (const Refusal& refused) {
    refusal = refused;
  } catch (const std::exception& error) {
    std::cerr << "request to " << call.path << " failed: " << error.what() << std::endl;
  }
  // A successful call has already returned, so no refusal here means the general exception branch
  // was taken.
  if (!refusal)
    co_return HttpResponder::error_reply(http::status::internal_server_error,
                                         "The server could not complete the request", request.keep_alive());
  // A refused action is written on its own: what it would have done was
  // rolled back with its transaction.
  if (audited(*endpoint, call) && !call.audited) {
    // A failed audit write is only logged; the client still receives the refusal it was due.
    try {
      co_await services_.in_store([&](Store& store) {
        return store.audit.write(audit_entry(call, std::string("refused: ") + refusal->what(), {}), call.now);
      });
    } catch (const std::exception& error) {
      std::cerr << "the audit entry of a refused " << call.path << " was not written: " << error.what() << std::endl;
    }
  }
  co_return refusal_response(*refusal, request.keep_alive());
}

HttpResponse ApiResponder::answer_reply(const HttpRequest& request, const Endpoint& endpoint, const Call& call,
                                        const Reply& reply) {
  HttpResponse response;
  // A CSV reply carries only the "rows" member of the data; success and message are not sent.
  // Without that member the file has just its header line.
  if (endpoint.csv) {
    const auto disposition = "attachment; filename=\"" + csv_file_name(call.path) + "\"";
    response = http_reply(http::status::ok, request.keep_alive(),
                          {{"Content-Type", "text/csv; charset=utf-8"},
                           {"Content-Disposition", disposition},
                           {"Cache-Control", "no-store"}},
                          csv_text(reply.data.value("rows", nlohmann::json::array()), endpoint.csv_columns));
  } else {
    response = envelope(http::status::ok, reply, request.keep_alive());
  }
  // Three cases: not set leaves the browser's cookie alone, a token sets it, and an empty string
  // clears it.
  if (call.admin_session_cookie)
    response.insert(http::field::set_cookie,
                    session_cookie_line(*call.admin_session_cookie, admin_sessions_.secure_cookies));
  return response;
}

awaitable<HttpResponse> ApiResponder::serve_public(const HttpRequest& request, const Endpoint& endpoint) {
  if (request.method() != endpoint.method) {
    const std::string method(http::to_string(endpoint.method));
    co_return http_reply(
        http::status::method_not_allowed, request.keep_alive(),
        {{"Cache-Control", "no-store"}, {"Allow", method}, {"Content-Type", "text/plain; charset=utf-8"}},
        "Only " + method + " is served here.\n");
  }
  // A public entry must hold a PageHandler, as std::get throws for any other alternative.
  co_return co_await std::get<PageHandler>(endpoint.handler)(services_, request);
}

// Throws a Refusal when the caller is not admitted. Whoever adds a step must keep admission before
// the handler and the notices after the commit.
awaitable<Reply> ApiResponder::run_endpoint(const Endpoint& endpoint, Call& call, std::string_view csrf_header) {
  const bool admin_only = endpoint.access == Access::Admin;
  // A bearer token that is sent decides the matter: a wrong one is refused even if a session
  // cookie came with it. Without a configured admin token this check is skipped and only the
  // cookie counts.
  if (admin_only && services_.admin_token && !call.bearer_token.empty()) {
    if (!secrets_equal(call.bearer_token, *services_.admin_token))
      throw Refusal(Refusal::Kind::Unauthenticated, "The admin token is missing or wrong");
    call.admin = kTokenAdmin;
  }
  // Refuses a call with no credentials before the store is used.
  if (admin_only && !call.admin && call.session_cookie.empty())
    throw Refusal(Refusal::Kind::Unauthenticated, "The admin token is missing or wrong");
  const bool counter_only = endpoint.access == Access::Counter;
  const auto admit = [&](Store& store) {
    if (counter_only) authenticate(store, call, services_.token_lifetime_seconds);
    if (admin_only) admit_admin(store, call, endpoint, csrf_header, services_.admin_session_lifetime_seconds);
  };
  if (const auto* handler = std::get_if<StoreHandler>(&endpoint.handler)) {
    auto reply = co_await services_.in_store([&](Store& store) {
      // admin_only is tested too because a cookie session's admin is not known yet, so audited is
      // still false for its actions at this point. Testing audited alone would send them down the
      // branch without a transaction or an audit entry.
      if (!audited(endpoint, call) && !admin_only) {
        admit(store);
        return apply_once(store, call, *handler);
      }
      // An admin action and its audit entry commit together or not at all.
      Transaction transaction(store.db());
      // Sets call.admin for a session, which the audited test after the handler depends on.
      admit(store);
      auto reply = apply_once(store, call, *handler);
      if (audited(endpoint, call))
        store.audit.write(audit_entry(call, outcome_of(reply), reply_ids(reply.data)), call.now);
      // An exception from admission, handler or audit write skips this line, so none of their
      // changes are kept.
      transaction.commit();
      return reply;
    });
    tell_counters(call);
    co_return reply;
  }
  // An AsyncHandler does its own store work, so the caller is admitted in a visit of its own
  // beforehand. An admin already accepted by token skips it.
  if (counter_only || (admin_only && !call.admin)) {
    co_await services_.in_store([&](Store& store) {
      admit(store);
      return true;
    });
  }
  auto reply = co_await std::get<AsyncHandler>(endpoint.handler)(services_, call);
  // An AsyncHandler that wrote no entry with its store work gets one now.
  if (audited(endpoint, call) && !call.audited)
    co_await services_.in_store([&](Store& store) {
      return store.audit.write(audit_entry(call, outcome_of(reply), reply_ids(reply.data)), call.now);
    });
  tell_counters(call);
  co_return reply;
}

// Reached only when nothing was thrown, so a refused call announces nothing.
void ApiResponder::tell_counters(const Call& call) {
  for (const auto& notice : call.notices) services_.live.announce_message(notice.message, notice.counter_name);
}

}  // namespace vantoria
