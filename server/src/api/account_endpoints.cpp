// Balance, claims total, point transfers, business, commission and withdrawals.
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/params.hpp"
#include "domain/refusal.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

using boost::beast::http::verb;

// Runs the work and commits only if it returns: a refusal thrown inside passes straight through to
// the caller and the commit is never reached.
template <class Work>
void in_transaction(Store& store, Work work) {
  Transaction transaction(store.db());
  work();
  transaction.commit();
}

// Reads the balance of the counter that is logged in; the account comes from call.me(), not from a
// parameter.
Reply balance(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {});
  return ok("Balance", {{"balance", amount_json(store.ledger.balance(Account::CounterBalance, call.me().id))}});
}

// The day is the date in call.now, so the total starts again when that date changes.
Reply total_claim(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {});
  return ok("Claims today",
            {{"total_claim", amount_json(store.tickets.total_claimed_on(call.me().id, call.now.date))}});
}

Reply point_transfers(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {"username"});
  const auto page = page_request(call.params);
  const auto range = date_range(call.params);
  auto filter = optional_text(call.params, "userType");
  // A missing or empty `userType` asks for every kind, which the store knows as "All".
  if (filter.empty()) filter = "All";
  // The store call fills `total` by reference next to the page of rows, so it must run before the
  // reply is put together. The other histories here follow the same pattern.
  std::int64_t total = 0;
  auto rows = store.money.transfer_rows(call.me().id, filter, range, page, total);
  // The total goes out here as a list holding one object, so 7 is sent as
  // [{"total_point_transfer": 7}], while the other histories send a bare number. A terminal
  // reading this shape would break if the two were made alike.
  return ok("Point transfers",
            {{"point_transfer", std::move(rows)}, {"total_point_transfer", {{{"total_point_transfer", total}}}}});
}

// Sends points from the counter to the operator's side or to a mobile user. All fields are read
// before the transaction opens, so malformed input is refused without touching the store.
Reply send_points(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {"username"});
  const auto receiver = required_text(call.params, "transferTo");
  const auto amount = required_amount(call.params, "amount");
  const auto remarks = optional_text(call.params, "remarks");
  const auto& me = call.me();
  // The recipient is looked up in the same transaction that moves the points, so the lookup and
  // the credit belong together.
  in_transaction(store, [&] {
    // These two words are matched first, so a mobile user named "admin" or "distributor" cannot be
    // reached through this call.
    if (receiver == "admin" || receiver == "distributor") {
      const auto party = receiver == "admin" ? OperatorParty::Admin : OperatorParty::Distributor;
      store.money.send_to_operator(me, party, amount, remarks, call.now);
    } else if (const auto user = store.accounts.mobile_user_named(me.id, receiver)) {
      // The lookup takes the sender's id as well as the name, and the credit goes to the user it
      // returned.
      store.money.credit_mobile_user(me, *user, amount, remarks, call.now);
    } else {
      // Thrown inside the work, so the transaction is left without a commit.
      throw not_found("No such recipient");
    }
  });
  return ok("Points transferred successfully");
}

// Here `total` goes out as a plain number beside the rows.
Reply business(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {});
  const auto page = page_request(call.params);
  const auto range = date_range(call.params);
  std::int64_t total = 0;
  auto rows = store.money.business_rows(call.me().id, range, page, total);
  return ok("Business", {{"my_business", std::move(rows)}, {"total_my_business", total}});
}

// The commission account is separate from the play balance that balance() reads. Both
// commission_history() and withdrawals() show this figure.
nlohmann::json commission_total(Store& store, const Call& call) {
  return amount_json(store.ledger.balance(Account::CounterCommission, call.me().id));
}

// The date range and page narrow only the rows; `total_commission` is the account's current
// balance whatever range was asked for.
Reply commission_history(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {"username"});
  const auto page = page_request(call.params);
  const auto range = date_range(call.params);
  std::int64_t total = 0;
  auto rows = store.money.commission_rows(call.me().id, range, page, total);
  return ok("Commission history", {{"commission_history", std::move(rows)},
                                   {"total_commission_history", total},
                                   {"total_commission", commission_total(store, call)}});
}

// The amount is read before the transaction opens, and the store does the conversion within it.
Reply convert_commission(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {});
  const auto amount = required_amount(call.params, "amount");
  in_transaction(store, [&] { store.money.convert_commission(call.me(), amount, call.now); });
  return ok("Commission converted to play points");
}

// Takes the same page and range fields as the commission history, and adds the current commission
// balance beside the withdrawals.
Reply withdrawals(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {"username"});
  const auto page = page_request(call.params);
  const auto range = date_range(call.params);
  std::int64_t total = 0;
  auto rows = store.money.withdrawal_rows(call.me().id, range, page, total);
  return ok("Withdrawals", {{"withdrawals", std::move(rows)},
                            {"total_withdrawals", total},
                            {"total_commission", commission_total(store, call)}});
}

// Has the same form as convert_commission(): the amount is checked first, then the request is
// recorded in one transaction.
Reply request_withdrawal(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {});
  const auto amount = required_amount(call.params, "amount");
  in_transaction(store, [&] { store.money.request_withdrawal(call.me(), amount, call.now); });
  return ok("Withdrawal request sent");
}

}  // namespace

// The three handlers that write carry Effect::MoneyAction; the others only read and keep the
// default effect. A new handler that moves points belongs with the first group.
void add_account_endpoints(EndpointTable& table) {
  table.add("/api/counters/get_balance", {verb::post, Access::Counter, StoreHandler{balance}});
  table.add("/api/counters/get_total_claim", {verb::post, Access::Counter, StoreHandler{total_claim}});
  table.add("/api/counters/getPointTransfer", {verb::post, Access::Counter, StoreHandler{point_transfers}});
  table.add("/api/counters/sendTransferPoint",
            {verb::post, Access::Counter, StoreHandler{send_points}, Effect::MoneyAction});
  table.add("/api/counters/getMyBusiness", {verb::post, Access::Counter, StoreHandler{business}});
  table.add("/api/counters/getCommissionHistory", {verb::post, Access::Counter, StoreHandler{commission_history}});
  table.add("/api/counters/convert_commssion_to_play_point",
            {verb::post, Access::Counter, StoreHandler{convert_commission}, Effect::MoneyAction});
  table.add("/api/counters/getWithdrawals", {verb::post, Access::Counter, StoreHandler{withdrawals}});
  table.add("/api/counters/make_withdraw_request",
            {verb::post, Access::Counter, StoreHandler{request_withdrawal}, Effect::MoneyAction});
}

}  // namespace vantoria
