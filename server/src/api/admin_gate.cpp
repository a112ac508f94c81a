/*
 * Decides whether a call may reach an admin endpoint: first the session, then the anti-forgery
 * token, then the role. A call that arrives with its admin already set skips the first two, which
 * rest on the cookie, but still faces the role check.
 */
#include "api/admin_gate.hpp"

#include "domain/refusal.hpp"
#include "security/session_tokens.hpp"
#include "store/store.hpp"

namespace vantoria {

void admit_admin(Store& store, Call& call, const Endpoint& endpoint, std::string_view csrf_header,
                 std::int64_t session_lifetime_seconds) {
  if (!call.admin) {
    // Without a cookie the admin stays unset, and the call is refused before a token is derived.
    if (!call.session_cookie.empty())
      call.admin =
          store.admins.session_admin(token_digest(call.session_cookie), call.now.epoch, session_lifetime_seconds);
    if (!call.admin) throw Refusal(Refusal::Kind::Unauthenticated, "Please log in to the back office.");
    if (endpoint.method != boost::beast::http::verb::get &&
        (csrf_header.empty() || !secrets_equal(csrf_header, csrf_token(call.session_cookie))))
      throw not_allowed("The request's X-CSRF-Token is missing or wrong; reload the page and try again.");
  }
  if (endpoint.role == AdminRole::Operator && call.admin->role != AdminRole::Operator)
    throw not_allowed("Only an operator may do this; a clerk may not.");
}

}  // namespace vantoria
