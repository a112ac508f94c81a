// The operator's own interface: counters, markets, draws, results, messages,
// the required version, balances, withdrawal decisions, and the tickets its
// mobile app places for mobile users.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <utility>

#include "api/admin_audit.hpp"
#include "api/endpoint_table.hpp"
#include "api/params.hpp"
#include "app/services.hpp"
#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "security/passwords.hpp"

namespace vantoria {
namespace {

using boost::asio::awaitable;
using boost::beast::http::verb;

// An absent or null field gives the fallback, which is not itself held to the range. A given value
// must be a JSON integer, so "5" and 5.0 are refused. The comparison is made in 64 bits before
// narrowing to int, so 4294967296 is refused rather than turning into 0.
int whole_number(const nlohmann::json& params, const char* field, int lowest, int highest, int fallback) {
  const auto found = params.find(field);
  if (found == params.end() || found->is_null()) return fallback;
  if (!found->is_number_integer() || found->get<std::int64_t>() < lowest || found->get<std::int64_t>() > highest)
    throw bad_input(std::string("The field '") + field + "' must be a whole number from " + std::to_string(lowest) +
                    " to " + std::to_string(highest));
  return found->get<int>();
}

// A time of day given as "HH:mm:ss" or as seconds from now.
std::string time_of_day(const Call& call, const char* field, const char* offset_field) {
  // The offset wins when both fields are present, and the clock field is then not read at all. At
  // 10:00:00 (36,000 seconds) an offset of 600 gives 36,600, which is 10:10:00; at 23:00:00 an
  // offset of 7,200 gives 90,000, past the day's end, and is refused.
  if (call.params.contains(offset_field)) {
    const int at = call.now.seconds_of_day + whole_number(call.params, offset_field, -86'400, 86'400, 0);
    if (at < 0 || at >= 86'400) throw bad_input("The draw must lie within today");
    return format_time_of_day(at);
  }
  const auto text = required_text(call.params, field, 8);
  // The parse only checks the text; the caller gets the text itself, in the same form
  // format_time_of_day gives for an offset, so create_draw can compare the two.
  if (!parse_time_of_day(text)) throw bad_input(std::string("The field '") + field + "' must be a time HH:mm:ss");
  return text;
}

// The password is hashed before the store is entered, so no transaction stays open during that
// work. The lambdas may capture by reference because the locals live in the coroutine's frame,
// which stays alive while it is suspended.
awaitable<Reply> create_counter(Services& services, Call& call) {
  const auto username = required_text(call.params, "username", 40);
  const auto name = required_text(call.params, "name", 100);
  const auto password = required_password(call.params, "password");
  const auto balance = amount_or_zero(call.params, "balance");
  const auto hash = co_await services.hashing([&] { return hash_password(password); });
  const auto id = co_await services.in_store([&](Store& store) {
    // The new counter and its audit record share one transaction, so they are committed together.
    Transaction transaction(store.db());
    const auto id = store.accounts.create_counter(username, name, hash, balance, call.now);
    record_admin_call(store, call, {{"id", id}});
    transaction.commit();
    return id;
  });
  co_return ok("Counter created", {{"id", id}});
}

Reply create_market(Store& store, Call& call) {
  const auto name = required_text(call.params, "name", 100);
  // The lock time runs from 0 to 1,440, and is 0 when left out.
  const int lock = whole_number(call.params, "bet_lock_time", 0, 24 * 60, 0);
  // Only a JSON true counts here: the string "true" or the number 1 leaves the market not fixed,
  // unlike the strict flag in set_version.
  const bool fixed = call.params.contains("is_fixed") && call.params.at("is_fixed") == true;
  return ok("Market created", {{"market_id", store.markets.create_market(name, lock, fixed)}});
}

Reply create_draw(Store& store, Call& call) {
  Draw draw;
  draw.market_id = required_id(call.params, "market_id");
  // Start and end are read independently, so one may be a clock time and the other an offset; both
  // offsets count from the same call.now.
  draw.round_start = time_of_day(call, "round_start", "start_offset_seconds");
  draw.round_end = time_of_day(call, "round_end", "end_offset_seconds");
  draw.m_type = optional_text(call.params, "m_type", 8);
  draw.o_type = optional_text(call.params, "o_type", 8);
  // Held from that day on (none: from the start); tickets of earlier days are not its.
  if (!optional_text(call.params, "from_date", 10).empty()) draw.from_date = date_field(call.params, "from_date");
  // Comparing as text agrees with the order of the clock because HH:mm:ss has a fixed width. Equal
  // times are refused, and so is a draw across midnight: "01:00:00" sorts before "23:00:00".
  if (draw.round_end <= draw.round_start) throw bad_input("A draw must end after it starts");
  draw.game_id = store.markets.add_draw(draw);
  return ok("Draw created",
            {{"game_id", draw.game_id}, {"round_start", draw.round_start}, {"round_end", draw.round_end}});
}

// Declares the result and announces it to every connected counter.
awaitable<Reply> declare_result(Services& services, Call& call) {
  const auto game_id = required_id(call.params, "game_id");
  const auto open_pane = required_text(call.params, "triple", 3);
  const auto close_pane = optional_text(call.params, "triple2", 3);
  auto round_date = optional_text(call.params, "round_date", 10);
  if (round_date.empty()) round_date = call.now.date;
  if (!parse_date(round_date)) throw bad_input("The field 'round_date' must be a date YYYY-MM-DD");
  // A result may be declared with the open pane alone: an empty second pane becomes nullopt, not
  // an empty pane to be validated.
  const auto result = make_draw_result(open_pane, close_pane.empty() ? std::nullopt : std::optional(close_pane));
  if (!result) throw bad_input("Both panes must be three digits in pane order");
  // Everything the announcement needs is read inside the store callback and carried out as a pair,
  // since the store is not used after it.
  const auto [draw, market_name] = co_await services.in_store([&](Store& store) {
    Transaction transaction(store.db());
    store.markets.declare_result(game_id, round_date, *result, call.now);
    const auto draw = *store.markets.draw(game_id);
    record_admin_call(store, call, {{"game_id", game_id}});
    transaction.commit();
    return std::pair(draw, store.markets.market(draw.market_id)->name);
  });
  // This comes after the commit, so a declaration that throws is never announced to the counters.
  services.live.announce_result(*result, draw, round_date, market_name);
  co_return ok("Result declared", {{"result", to_json(*result)}, {"round_date", round_date}});
}

// A message for every counter goes to the message box as well; one for a
// single counter (`username`) only reaches it live, since the box is shared.
awaitable<Reply> post_message(Services& services, Call& call) {
  const auto message = required_text(call.params, "message", 500);
  const auto username = optional_text(call.params, "username", 40);
  // The returned name chooses the audience of the live announcement: nullopt means every counter,
  // a name means that one alone.
  const auto counter_name = co_await services.in_store([&](Store& store) -> std::optional<std::string> {
    Transaction transaction(store.db());
    std::optional<std::string> counter_name;
    if (username.empty()) {
      store.markets.post_message(message, call.now);
    } else {
      const auto counter = store.accounts.find_counter(username);
      // Throwing here leaves the coroutine before anything is announced, so an unknown username
      // reaches nobody.
      if (!counter) throw not_found("Counter not found");
      counter_name = counter->name;
    }
    // Recorded for both kinds of message, which is why the transaction is opened even when the
    // message box is not written.
    record_admin_call(store, call, {});
    transaction.commit();
    return counter_name;
  });
  services.live.announce_message(message, counter_name);
  co_return ok("Message sent");
}

Reply set_version(Store& store, Call& call) {
  const auto version = required_text(call.params, "version", 40);
  // An absent flag means not strict. Both true and the string "true" switch it on; any other
  // value, such as 1 or "yes", leaves it off.
  const auto strict = call.params.value("is_strickt_update", nlohmann::json(false));
  store.markets.set_version(version, strict == true || strict == "true");
  return ok("Version set", {{"current_version", store.markets.current_version()}});
}

// The amount carries no direction; `type` does. Both directions are named from the counter's side:
// a credit is received from the operator, a debit is sent to the operator.
Reply adjust_balance(Store& store, Call& call) {
  const auto counter = store.accounts.find_counter(required_text(call.params, "username", 40));
  if (!counter) throw not_found("Counter not found");
  const auto type = required_text(call.params, "type");
  const auto amount = required_amount(call.params, "amount");
  const auto remarks = optional_text(call.params, "remarks");
  // This must come before the branch below, whose else would treat any other word as a debit.
  if (type != "credit" && type != "debit") throw bad_input("The field 'type' must be credit or debit");
  Transaction transaction(store.db());
  if (type == "credit") store.money.receive_from_operator(*counter, OperatorParty::Admin, amount, remarks, call.now);
  else store.money.send_to_operator(*counter, OperatorParty::Admin, amount, remarks, call.now);
  transaction.commit();
  // Queued only after the commit, so an adjustment that throws leaves no notice behind.
  call.notices.push_back({counter->name, "The operator " + std::string(type == "credit" ? "credited" : "debited") +
                                             " your balance with Rs. " + amount_text(amount)});
  // The balance is read back from the ledger after the movement, so the reply shows the new
  // figure.
  return ok("Balance adjusted", {{"balance", amount_json(store.ledger.balance(Account::CounterBalance, counter->id))}});
}

Reply decide_withdrawal(Store& store, Call& call) {
  const auto id = required_id(call.params, "withdrawal_id");
  const auto decision = required_text(call.params, "status");
  // The decision is passed on as a yes or no, so without this check a misspelt "accepted" would
  // count as a rejection.
  if (decision != "accepted" && decision != "rejected")
    throw bad_input("The field 'status' must be accepted or rejected");
  Transaction transaction(store.db());
  store.money.decide_withdrawal(id, decision == "accepted", call.now);
  transaction.commit();
  return ok("Withdrawal " + decision);
}

// A ticket of a mobile user, as the operator's mobile app places it: the
// same rules as the terminal's placement, paid from the user's balance,
// commission to the user's counter. `amount` may be left out (the exact
// total is taken); refusals of the placement answer 422.
Reply place_mobile_ticket(Store& store, Call& call) {
  const auto username = required_text(call.params, "username", 40);
  Placement placement;
  placement.market_id = required_id(call.params, "market_id");
  placement.game_ids = required_game_ids(call.params);
  placement.bets = required_bets(call.params);
  // An explicit null is treated like a missing amount, and the total is then worked out from the
  // bets.
  if (call.params.contains("amount") && !call.params.at("amount").is_null()) {
    placement.amount = required_amount(call.params, "amount");
  } else {
    // The stakes are added up once and the number of draws is handed over separately: bets of
    // 1,000 and 500 paise on two draws call play_total with 1,500 and 2.
    Paise sum = 0;
    for (const auto& [number, stake] : placement.bets) sum += stake;
    placement.amount = play_total(sum, placement.game_ids.size());
    if (placement.amount == 0) throw bad_input("The bets add up to nothing");
  }
  // The username is looked up twice: first for the counter that owns the user, then for the user
  // under that counter. The same counter is the one the ticket is placed through.
  const auto counter_id = store.accounts.mobile_user_owner(username);
  if (!counter_id) throw not_found("Mobile user not found");
  const auto player = *store.accounts.mobile_user_named(*counter_id, username);
  const auto ticket_id = store.tickets.place(store.accounts.counter(*counter_id), placement, call.now, &player);
  // The amount is the one placed, whether given or worked out, and the balance is read after
  // placing.
  return ok("Bet placed", {{"ticket_id", ticket_id},
                           {"amount", amount_json(placement.amount)},
                           {"balance", amount_json(store.ledger.balance(Account::MobileUserBalance, player.id))}});
}

// The three forms come from the same call.now, so they describe one instant.
Reply clock(Store&, Call& call) {
  return ok(
      "Server clock",
      {{"date", call.now.date}, {"time", format_time_of_day(call.now.seconds_of_day)}, {"iso8601", call.now.iso8601}});
}

}  // namespace

// Handlers that hash a password or announce something live are asynchronous and enter the store
// themselves; the others are handed the store directly. Results, messages and withdrawals name the
// clerk role, so admit_admin lets clerks use them.
void add_admin_endpoints(EndpointTable& table) {
  table.add("/admin/counters", {verb::post, Access::Admin, AsyncHandler{create_counter}});
  table.add("/admin/markets", {verb::post, Access::Admin, StoreHandler{create_market}});
  table.add("/admin/games", {verb::post, Access::Admin, StoreHandler{create_draw}});
  table.add("/admin/results",
            {verb::post, Access::Admin, AsyncHandler{declare_result}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/messages",
            {verb::post, Access::Admin, AsyncHandler{post_message}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/version", {verb::post, Access::Admin, StoreHandler{set_version}});
  table.add("/admin/balance", {verb::post, Access::Admin, StoreHandler{adjust_balance}, Effect::MoneyAction});
  table.add("/admin/withdrawals",
            {verb::post, Access::Admin, StoreHandler{decide_withdrawal}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/mobile_tickets", {verb::post, Access::Admin, StoreHandler{place_mobile_ticket}});
  table.add("/admin/clock", {verb::get, Access::Admin, StoreHandler{clock}});
}

}  // namespace vantoria
