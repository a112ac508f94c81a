// Placing and claiming tickets, and the bet and result histories.
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/params.hpp"
#include "domain/refusal.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

using boost::beast::http::verb;

Reply refused_placement(const std::string& reason) { return {false, reason, {{"status", "failed"}, {"msg", reason}}}; }

Reply place_bets(Store& store, Call& call) {
  require_own_identity(call, {}, {"username"});
  Placement placement;
  placement.market_id = required_id(call.params, "market_id");
  placement.game_ids = required_game_ids(call.params);
  placement.amount = required_amount(call.params, "amount");
  placement.bets = required_bets(call.params);
  try {
    const auto ticket_id = store.tickets.place(call.me(), placement, call.now);
    return ok("Bet placed", {{"status", "success"}, {"ticket_id", ticket_id}, {"msg", "Bet placed successfully"}});
  } catch (const Refusal& refusal) {
    if (refusal.kind != Refusal::Kind::Unacceptable) throw;
    return refused_placement(refusal.what());
  }
}

std::optional<std::int64_t> ticket_id_of(const nlohmann::json& params) {
  const auto found = params.find("ticket_id");
  if (found == params.end() || found->is_null()) throw bad_input("The field 'ticket_id' is missing");
  if (found->is_number_integer()) return found->get<std::int64_t>();
  if (!found->is_string()) throw bad_input("The field 'ticket_id' must be the ticket's number");
  return id_from_text(found->get<std::string>());
}

Reply claim(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {});
  const auto ticket_id = ticket_id_of(call.params);
  const auto outcome = ticket_id ? store.tickets.claim(call.me().id, *ticket_id, call.now)
                                 : ClaimOutcome{false, 0, "Ticket not found", std::nullopt};
  nlohmann::json data{{"win_amount", amount_json(outcome.win_amount)}, {"msg", outcome.message}};
  if (outcome.paid_before) {
    data["paid_amount"] = amount_json(outcome.paid_before->amount);
    data["paid_at"] = outcome.paid_before->paid_at;
  }
  return {outcome.settled, outcome.message, std::move(data)};
}

Reply bet_history(Store& store, Call& call) {
  require_own_identity(call, {"user_id"}, {"username"});
  const auto page = page_request(call.params);
  const auto range = date_range(call.params);
  const auto sub_user = optional_text(call.params, "sub_user");
  const auto market_id = optional_id(call.params, "market_id");
  std::int64_t total = 0;
  // Tickets of a mobile user are found only among the counter's own tickets.
  const auto player = sub_user.empty() ? call.me().username : sub_user;
  auto rows = store.tickets.history(call.me().id, player, market_id, range, page, total);
  return ok("Bet history", {{"bet_history", std::move(rows)}, {"total_bet_history", total}});
}

Reply result_history(Store& store, Call& call) {
  const auto page = page_request(call.params);
  const auto range = date_range(call.params);
  const auto market_id = required_id(call.params, "market_id");
  if (!store.markets.market(market_id)) throw not_found("Market not found");
  std::int64_t total = 0;
  auto rows = store.markets.result_history(market_id, range, page, call.now, total);
  return ok("Result history", {{"result_history", std::move(rows)}, {"total", total}});
}

}  // namespace

void add_ticket_endpoints(EndpointTable& table) {
  table.add("/api/counters/bidPlaced/", {verb::post, Access::Counter, StoreHandler{place_bets}, Effect::MoneyAction});
  table.add("/api/counters/claimBet", {verb::post, Access::Counter, StoreHandler{claim}, Effect::MoneyAction});
  table.add("/api/counters/getBetHistory", {verb::post, Access::Counter, StoreHandler{bet_history}});
  table.add("/api/counters/getResultHistory", {verb::post, Access::Counter, StoreHandler{result_history}});
}

}  // namespace vantoria
