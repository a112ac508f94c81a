// The back office's own logins (cookie sessions of the admin listener), the
// admins themselves, and the audit log of what they did.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include "api/admin_audit.hpp"
#include "api/endpoint_table.hpp"
#include "api/login_attempt.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "security/passwords.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

// The anti-forgery token is derived from the session token, so it can be given again on a later
// call without being stored. Without a session, as for an admin named by the admin token, it is
// null.
nlohmann::json whoami(const Admin& admin, const std::string& session_token) {
  return {{"username", admin.username},
          {"name", admin.name},
          {"role", admin_role_name(admin.role)},
          {"csrf_token", session_token.empty() ? nlohmann::json() : nlohmann::json(csrf_token(session_token))}};
}

// As the counters' login: throttled per name (apart from the counters'
// names) and address, an unknown name checked against a hash all the same.
awaitable<Reply> admin_login(Services& services, Call& call) {
  const auto username = required_text(call.params, "username");
  const auto password = required_password(call.params, "password");
  const auto throttled_as = "admin " + username;
  // Comes before the lookup and the hashing, so a throttled attempt costs neither.
  admit_login(services.login_throttle, throttled_as, call.client_address);
  ThrottledAttempt attempt{services.login_throttle, throttled_as, call.client_address};
  const auto login = co_await services.in_store([&](Store& store) { return store.admins.find_login(username); });
  const bool accepted = co_await services.hashing([&] {
    const bool matches = verify_password(login ? login->password_hash : services.unknown_user_hash(), password);
    return matches && login.has_value();
  });
  // Set before the refusal is thrown, since nothing after the throw would run to mark the attempt.
  attempt.outcome = accepted ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused;
  if (!accepted) throw Refusal(Refusal::Kind::Unauthenticated, "Invalid username or password");

  // This endpoint is open to anyone, so no gate has set the admin; it is filled in here, ahead of
  // the audit record.
  call.admin = login->admin;
  const auto token = new_session_token();
  // The store is given only the digest, while the token itself goes to the browser. admit_admin
  // and admin_logout digest the cookie the same way to find the session.
  const auto digest = token_digest(token);
  // Counted in seconds from the login: at epoch 1,000,000 with a lifetime of 3,600 the session is
  // stored with 1,003,600.
  const auto expires_at = call.now.epoch + services.admin_session_lifetime_seconds;
  co_await services.in_store([&](Store& store) {
    Transaction transaction(store.db());
    store.admins.open_session(digest, login->admin.id, expires_at);
    // Old sessions are cleared as part of each successful login.
    store.admins.forget_expired_sessions(call.now.epoch);
    record_admin_call(store, call, {});
    transaction.commit();
    return true;
  });
  // Handed out only after the commit, so the browser never gets a cookie for a session that was
  // not saved.
  call.admin_session_cookie = token;
  co_return ok("Login Successful.", whoami(login->admin, token));
}

Reply admin_logout(Store& store, Call& call) {
  // A call admitted by the admin token may have no cookie, and then there is no session to end.
  if (!call.session_cookie.empty()) store.admins.end_session(token_digest(call.session_cookie));
  // An empty value, set even when no session was ended.
  call.admin_session_cookie = std::string();
  return ok("Logged out");
}

// The admin can be dereferenced because admit_admin refuses a call that has none.
Reply me(Store&, Call& call) { return ok("Admin", whoami(*call.admin, call.session_cookie)); }

awaitable<Reply> create_admin(Services& services, Call& call) {
  const auto username = required_text(call.params, "username", 40);
  const auto name = required_text(call.params, "name", 100);
  const auto password = required_password(call.params, "password");
  const auto role = parse_admin_role(required_text(call.params, "role", 20));
  // Checked before hashing, so a wrong role does not cost a password hash.
  if (!role) throw bad_input("The field 'role' must be operator or clerk");
  const auto hash = co_await services.hashing([&] { return hash_password(password); });
  const auto id = co_await services.in_store([&](Store& store) {
    Transaction transaction(store.db());
    const auto id = store.admins.create(username, name, hash, *role, call.now);
    record_admin_call(store, call, {{"id", id}});
    transaction.commit();
    return id;
  });
  co_return ok("Admin created", {{"id", id}});
}

// Empty text passes through and leaves that end of the audit filter unset.
std::string optional_date(const nlohmann::json& params, const char* field) {
  auto text = optional_text(params, field, 10);
  if (!text.empty() && !parse_date(text))
    throw bad_input(std::string("The field '") + field + "' must be a date YYYY-MM-DD");
  return text;
}

Reply audit(Store& store, Call& call) {
  const AuditFilter filter{optional_date(call.params, "from"), optional_date(call.params, "to"),
                           optional_text(call.params, "admin", 40), optional_text(call.params, "action", 200)};
  const auto page = list_page(call);
  // When all rows are wanted no page is passed on, and the filter alone decides. The total uses
  // the same filter without the page, so it stays the same from page to page.
  return ok("Audit log", {{"rows", store.audit.rows(filter, call.all_rows ? std::nullopt : std::optional(page))},
                          {"total", store.audit.count(filter)},
                          {"page", page.number},
                          {"page_size", page.length}});
}

}  // namespace

// Login has to be open to anyone because no session exists yet. Logout and the admin's own details
// are open to clerks; creating admins does not name the clerk role.
void add_admin_session_endpoints(EndpointTable& table) {
  table.add("/admin/login", {verb::post, Access::Anyone, AsyncHandler{admin_login}});
  table.add("/admin/logout", {verb::post, Access::Admin, StoreHandler{admin_logout}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/me", {verb::get, Access::Admin, StoreHandler{me}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/admins", {verb::post, Access::Admin, AsyncHandler{create_admin}});
}

void add_audit_endpoints(EndpointTable& table) {
  // The column names are listed explicitly here, unlike for the other lists and reports.
  table.add_csv("/admin/audit", {verb::get, Access::Admin, StoreHandler{audit}, Effect::Other, AdminRole::Clerk},
                {"id", "at", "admin", "role", "action", "request_digest", "outcome", "detail"});
}

}  // namespace vantoria
