// The version query, login and the counter's password change.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/login_attempt.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/refusal.hpp"
#include "security/passwords.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

struct LoginAccount {
  Counter counter;
  std::string password_hash;
  bool disabled = false;
};

Reply current_version(Store& store, Call&) {
  return ok("Current version", {{"current_version", store.markets.current_version()}});
}

// Throttled before any work: an attempt that must wait is refused at once.
// A user name that does not exist is checked against a hash all the same,
// so that the answer takes as long either way.
awaitable<Reply> login(Services& services, Call& call) {
  const auto username = required_text(call.params, "username");
  const auto password = required_password(call.params, "password");
  admit_login(services.login_throttle, username, call.client_address);
  ThrottledAttempt attempt{services.login_throttle, username, call.client_address};
  // Work handed to another thread captures by reference: this coroutine's
  // frame outlives it, and GCC 12 mishandles closures owning strings inside
  // co_await expressions.
  const auto account = co_await services.in_store([&](Store& store) -> std::optional<LoginAccount> {
    const auto counter = store.accounts.find_counter(username);
    if (!counter) return std::nullopt;
    return LoginAccount{*counter, *store.accounts.password_hash(counter->id), store.accounts.disabled(counter->id)};
  });
  const bool accepted = co_await services.hashing([&] {
    const bool matches = verify_password(account ? account->password_hash : services.unknown_user_hash(), password);
    return matches && account.has_value();
  });
  attempt.outcome = accepted ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused;
  if (!accepted) throw Refusal(Refusal::Kind::Unauthenticated, "Invalid username or password");
  // Said only to whoever knows the password.
  if (account->disabled) throw not_allowed("This counter is disabled. Please contact the operator.");

  const auto token = new_session_token();
  const auto expires_at = call.now.epoch + services.token_lifetime_seconds;
  const auto digest = token_digest(token);
  co_await services.in_store([&](Store& store) {
    store.accounts.open_session(digest, account->counter.id, expires_at);
    store.accounts.record_login(account->counter.id, call.now);
    // Logins come often enough (every terminal at least once per token
    // lifetime) and seldom enough to forget expired sessions and old request
    // keys at: on the one instance that does the housekeeping.
    if (store.db().holds(ExclusiveWork::Housekeeping)) {
      store.accounts.forget_expired_sessions(call.now.epoch);
      store.request_keys.forget_expired(call.now.epoch);
    }
    return true;
  });
  const auto& counter = account->counter;
  co_return ok(
      "Login Successful.",
      {{"token", token}, {"user", {{"id", counter.id}, {"username", counter.username}, {"name", counter.name}}}});
}

awaitable<Reply> change_password(Services& services, Call& call) {
  require_own_identity(call, {"counter_id"}, {"counter_name"});
  const auto old_password = required_password(call.params, "oldPassword");
  const auto new_password = required_password(call.params, "newPassword");
  const auto id = call.me().id;
  const auto stored = co_await services.in_store([&](Store& store) { return *store.accounts.password_hash(id); });
  const auto new_hash = co_await services.hashing([&]() -> std::optional<std::string> {
    if (!verify_password(stored, old_password)) return std::nullopt;
    return hash_password(new_password);
  });
  if (!new_hash) throw not_allowed("The old password is not correct");
  // Whoever else was logged in with the old password is logged out; the
  // terminal that made the change stays.
  const auto kept = token_digest(call.bearer_token);
  co_await services.in_store([&](Store& store) {
    Transaction transaction(store.db());
    store.accounts.set_password_hash(id, *new_hash);
    store.accounts.end_other_sessions(id, kept);
    transaction.commit();
    return true;
  });
  co_return ok("Password changed successfully");
}

}  // namespace

void add_session_endpoints(EndpointTable& table) {
  table.add("/api/counters/get_current_version", {verb::get, Access::Anyone, StoreHandler{current_version}});
  table.add("/api/counters/login", {verb::post, Access::Anyone, AsyncHandler{login}});
  table.add("/api/counters/changeCounterPassword", {verb::post, Access::Counter, AsyncHandler{change_password}});
}

}  // namespace vantoria
