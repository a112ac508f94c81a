// The counter's mobile users: listing, adding, password, points and removal.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <cctype>

#include "api/endpoint_table.hpp"
#include "api/money_action.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/refusal.hpp"
#include "security/passwords.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

// Returns the name in the case it was sent; only a copy is lowered for the comparison. "Admin" is
// refused as taken, while "admin1" passes. Whether another user already has the name is not looked
// up here.
std::string new_username(const nlohmann::json& params) {
  auto username = required_text(params, "username", 40);
  if (username.find_first_of(" \t\r\n\f\v") != std::string::npos) throw bad_input("A username must not contain spaces");
  // The operator's parties appear by these names in transfers, in any case.
  std::string lowered = username;
  // The bytes of a non-ASCII letter can be negative as char, and tolower is undefined for such
  // values, hence the cast to unsigned char first.
  for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lowered == "admin" || lowered == "distributor") throw conflict("The username is already taken");
  return username;
}

// The lookup takes the caller's id along with the requested one, and no match becomes a not found
// refusal, so callers go on with a real user. They get a copy: its balance is the one at the time
// of reading and does not follow later bookings.
MobileUser own_mobile_user(Store& store, const Call& call) {
  const auto user = store.accounts.mobile_user(call.me().id, required_id(call.params, "mobile_user_id"));
  if (!user) throw not_found("Mobile user not found");
  return *user;
}

Reply mobile_users_list(Store& store, Call& call) {
  require_own_identity(call, {}, {"username"});
  return ok("Mobile users", {{"mobile_users", store.accounts.all_mobile_user_rows(call.me().id)}});
}

// The total is counted without regard to the page, so the caller can work out how many pages there
// are. With neither page nor length sent, this is page 1 of 12 rows.
Reply mobile_users_page(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {"username"});
  const auto page = page_request(call.params);
  return ok("Mobile users", {{"mobile_users", store.accounts.mobile_user_rows(call.me().id, page)},
                             {"total_mobile_users", store.accounts.count_mobile_users(call.me().id)}});
}

// Every field is checked before the hash is made, so a malformed request costs no hashing. The
// user and the opening balance are then stored under one commit, which is reached only when both
// steps went through.
awaitable<Reply> add_user(Services& services, Call& call) {
  require_own_identity(call, {}, {"reffered_by"});
  const auto username = new_username(call.params);
  const auto name = required_text(call.params, "name", 100);
  const auto password = required_password(call.params, "password");
  const auto opening = amount_or_zero(call.params, "initialBalance");
  // The lambda can refer to password because this coroutine's frame keeps it until the await is
  // over.
  const auto hash = co_await services.hashing([&] { return hash_password(password); });
  co_await services.in_store([&](Store& store) {
    Transaction transaction(store.db());
    const auto id = store.accounts.add_mobile_user(call.me().id, username, name, hash, call.now);
    // The new row is read back inside the same transaction, since the credit takes a MobileUser
    // and adding gives only an id. An opening of 0 books nothing.
    if (opening > 0)
      store.money.credit_mobile_user(call.me(), *store.accounts.mobile_user(call.me().id, id), opening,
                                     "Opening balance", call.now);
    transaction.commit();
    return id;
  });
  co_return ok("Mobile user added successfully");
}

// The direction comes from type alone; the amount is the same kind of value for both. All fields
// are checked before the transaction opens.
Reply adjust_points(Store& store, Call& call) {
  const auto user = own_mobile_user(store, call);
  const auto type = required_text(call.params, "type");
  const auto amount = required_amount(call.params, "amount");
  const auto remark = optional_text(call.params, "remark");
  if (type != "credit" && type != "debit") throw bad_input("The field 'type' must be credit or debit");
  // Without a request key this is the only transaction around the work; with one, apply_once has
  // already opened its own around it.
  Transaction transaction(store.db());
  if (type == "credit") store.money.credit_mobile_user(call.me(), user, amount, remark, call.now);
  else store.money.debit_mobile_user(call.me(), user, amount, remark, call.now);
  transaction.commit();
  return ok("Balance adjusted successfully");
}

// A removed user's points go back to the counter; the user's history stays.
Reply delete_user(Store& store, Call& call) {
  const auto user = own_mobile_user(store, call);
  Transaction transaction(store.db());
  // The whole balance is taken off before the user is marked deleted, and one commit covers both
  // steps. A user with 250 is debited 250; one with 0 gets no booking at all.
  if (user.balance > 0) store.money.debit_mobile_user(call.me(), user, user.balance, "Returned on removal", call.now);
  store.accounts.mark_mobile_user_deleted(user.id, call.now);
  transaction.commit();
  return ok("User deleted successfully");
}

// The endpoint is a money action (see Effect): whatever the action, its
// store work goes through apply_once, after a new password has been hashed
// off the database thread.
awaitable<Reply> manage_action(Services& services, Call& call) {
  require_own_identity(call, {"counter_id"}, {"counter_name"});
  const auto action = required_text(call.params, "actionType");
  // Each branch only chooses the work; it runs at the end, through one shared call on the database
  // thread. An unknown action is refused before that thread is involved.
  StoreHandler work;
  if (action == "adjust_point") {
    work = adjust_points;
  } else if (action == "delete_user") {
    work = delete_user;
  } else if (action == "edit_user") {
    const auto password = required_password(call.params, "password");
    const auto hash = co_await services.hashing([&] { return hash_password(password); });
    // The hash is captured by copy because the local one is gone once this branch ends, while work
    // runs after it.
    work = [hash](Store& store, Call& call) {
      store.accounts.set_mobile_user_password_hash(own_mobile_user(store, call).id, hash);
      return ok("Password changed successfully");
    };
  } else {
    throw bad_input("Unknown actionType");
  }
  // When the request key is already known, the kept answer comes back and work is not run, even
  // though an edit_user request has had its password hashed by then.
  co_return co_await services.in_store([&](Store& store) { return apply_once(store, call, work); });
}

}  // namespace

void add_mobile_user_endpoints(EndpointTable& table) {
  table.add("/api/counters/get_mobiles_users", {verb::get, Access::Counter, StoreHandler{mobile_users_list}});
  table.add("/api/counters/getMobileUsers", {verb::post, Access::Counter, StoreHandler{mobile_users_page}});
  table.add("/api/counters/addUser", {verb::post, Access::Counter, AsyncHandler{add_user}});
  table.add("/api/counters/manageAction",
            {verb::post, Access::Counter, AsyncHandler{manage_action}, Effect::MoneyAction});
}

}  // namespace vantoria
