// The back office's edits: counters disabled or given a new password,
// markets' bet locks and closed days, the days a draw is held, and the
// operator's decisions on pending transfers.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/money_action.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "security/passwords.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

// Accepts only a JSON true or false: a missing field, 1 or "true" is refused, so leaving the flag
// out can never pass for false.
bool required_flag(const nlohmann::json& params, const char* field) {
  const auto found = params.find(field);
  if (found == params.end() || !found->is_boolean())
    throw bad_input(std::string("The field '") + field + "' must be true or false");
  return found->get<bool>();
}

// Looks up a counter that must exist, so callers can use its id and name without checking.
Counter existing_counter(Store& store, const std::string& username) {
  const auto counter = store.accounts.find_counter(username);
  if (!counter) throw not_found("Counter not found");
  return *counter;
}

// A disabled counter's sessions end at once, and so does its live channel.
awaitable<Reply> disable_counter(Services& services, Call& call) {
  // The fields are read before the first wait, so bad input is refused before any store work.
  const auto username = required_text(call.params, "username", 40);
  const bool disabled = required_flag(call.params, "disabled");
  std::string counter_name;
  const auto reply = co_await services.in_store([&](Store& store) {
    return apply_once(store, call, [&](Store& store, Call&) {
      const auto counter = existing_counter(store, username);
      // Kept outside the store work because the live channel is ended by name afterwards, and the
      // stored name is used instead of the one typed.
      counter_name = counter.name;
      store.accounts.set_disabled(counter.id, disabled);
      // Enabling a counter leaves sessions alone; only disabling ends them.
      if (disabled) store.accounts.end_sessions(counter.id);
      return ok(disabled ? "Counter disabled" : "Counter enabled");
    });
  });
  // Comes after the store work, so the live channel is cut only once the counter is marked
  // disabled; a refusal above leaves it open.
  if (disabled) services.live.end_counter(counter_name);
  co_return reply;
}

// A new password ends every session of the counter, as a change at the
// terminal ends the others.
awaitable<Reply> reset_counter_password(Services& services, Call& call) {
  const auto username = required_text(call.params, "username", 40);
  const auto password = required_password(call.params, "password");
  // Hashing is slow by design, so it is finished before the store work begins, and the store is
  // not held up by it. The price is that a hash is computed even if the counter turns out not to
  // exist.
  const auto hash = co_await services.hashing([&] { return hash_password(password); });
  std::string counter_name;
  const auto reply = co_await services.in_store([&](Store& store) {
    return apply_once(store, call, [&](Store& store, Call&) {
      const auto counter = existing_counter(store, username);
      counter_name = counter.name;
      // The new hash and the end of the sessions commit together; otherwise a failure between them
      // could leave sessions open that began with the old password.
      Transaction transaction(store.db());
      store.accounts.set_password_hash(counter.id, hash);
      store.accounts.end_sessions(counter.id);
      transaction.commit();
      return ok("Password reset");
    });
  });
  // The live channel is ended separately, since ending the stored sessions happens in the store
  // alone.
  services.live.end_counter(counter_name);
  co_return reply;
}

Reply set_bet_lock(Store& store, Call& call) {
  const auto market_id = required_id(call.params, "market_id");
  // Allows 0 to 1440 minutes, a whole day. The check below is for a missing value, so a lock of 0
  // is accepted.
  const auto minutes = integer_value(call.params, "bet_lock_time", 0, 24 * 60);
  if (!minutes) throw bad_input("The field 'bet_lock_time' is missing");
  store.markets.set_bet_lock(market_id, static_cast<int>(*minutes));
  return ok("Bet lock changed", {{"market_id", market_id}, {"bet_lock_time", *minutes}});
}

// From `from_date` on the draw is held no more; the days before keep it
// with their tickets. Refused while tickets are sold on it from that day.
Reply remove_draw(Store& store, Call& call) {
  const auto game_id = required_id(call.params, "game_id");
  const auto from_date = date_field(call.params, "from_date");
  // Dates are compared as text, which follows the calendar only because they are written year
  // first with fixed widths. Today itself is allowed.
  if (from_date < call.now.date) throw unacceptable("A draw can only be removed from today on");
  if (!store.markets.draw(game_id)) throw not_found("Draw not found");
  // Comes before the change, so a draw with tickets sold from that day on is left as it is.
  if (store.markets.sold_from(game_id, from_date))
    throw conflict("Tickets are sold on this draw on or after " + from_date + ": cancel the draw for those days first");
  // The parsed date counts days, so taking 1 off gives the day before, also across a month's end:
  // removal from the 1st keeps the draw through the last day of the previous month.
  const auto last_day = format_date(*parse_date(from_date) - 1);
  store.markets.end_draw_after(game_id, last_day);
  return ok("Draw removed", {{"game_id", game_id}, {"until_date", last_day}});
}

// Closes a market for one day or opens it again, depending on `closed`.
Reply close_market_day(Store& store, Call& call) {
  const auto market_id = required_id(call.params, "market_id");
  const auto date = date_field(call.params, "date");
  const bool closed = required_flag(call.params, "closed");
  // Refuses both closing and opening for past days; today and later days may be changed either
  // way.
  if (date < call.now.date) throw unacceptable("A day gone by cannot be closed or opened");
  if (!store.markets.market(market_id)) throw not_found("Market not found");
  store.markets.set_day_closed(market_id, date, closed);
  return ok(closed ? "Market closed for the day" : "Market open for the day",
            {{"market_id", market_id}, {"date", date}, {"closed", closed}});
}

// Settles a pending transfer for the operator.
Reply decide_transfer(Store& store, Call& call) {
  const auto id = required_id(call.params, "transfer_id");
  const auto decision = required_text(call.params, "status");
  // Only these two words get through, so below anything but "accepted" can only mean rejected.
  if (decision != "accepted" && decision != "rejected")
    throw bad_input("The field 'status' must be accepted or rejected");
  // If the store refuses the decision, the exception leaves before the commit.
  Transaction transaction(store.db());
  store.money.decide_transfer(id, decision == "accepted", call.now);
  transaction.commit();
  return ok("Transfer " + decision);
}

}  // namespace

// The first two are AsyncHandlers because they also hash a password or end a live channel outside
// the store work; the rest need only the store. Only deciding transfers names the clerk role,
// while the others use the table's default.
void add_admin_edit_endpoints(EndpointTable& table) {
  table.add("/admin/counter/disable", {verb::post, Access::Admin, AsyncHandler{disable_counter}});
  table.add("/admin/counter/password", {verb::post, Access::Admin, AsyncHandler{reset_counter_password}});
  table.add("/admin/market/bet_lock", {verb::post, Access::Admin, StoreHandler{set_bet_lock}});
  table.add("/admin/draw/remove", {verb::post, Access::Admin, StoreHandler{remove_draw}});
  table.add("/admin/market/close_day", {verb::post, Access::Admin, StoreHandler{close_market_day}});
  table.add("/admin/transfers",
            {verb::post, Access::Admin, StoreHandler{decide_transfer}, Effect::Other, AdminRole::Clerk});
}

}  // namespace vantoria
