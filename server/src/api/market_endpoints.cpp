// Markets, their draws, the latest results and the operator's message box.
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/params.hpp"
#include "domain/refusal.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

using boost::beast::http::verb;

// The replies send these results as getLast4Result, so the number and that field name belong
// together.
constexpr std::size_t kLatestResults = 4;

// Made as an array before the loop, so that no draws gives [] and not null.
nlohmann::json draws_json(const std::vector<Draw>& draws) {
  auto list = nlohmann::json::array();
  for (const auto& draw : draws)
    list.push_back({{"game_id", draw.game_id},
                    {"market_id", draw.market_id},
                    {"round_start", draw.round_start},
                    {"round_end", draw.round_end},
                    {"m_type", draw.m_type},
                    {"o_type", draw.o_type}});
  return list;
}

// The draws a counter may see today: none on a day the market is closed.
std::vector<Draw> draws_today(Store& store, std::int64_t market_id, const LocalTime& now) {
  if (store.markets.day_closed(market_id, now.date)) return {};
  return store.markets.draws_on(market_id, now.date);
}

// Gives in one reply what game_list gives for a market named in the path, for the market the store
// holds as the default. On a closed day the draw list is empty, but the latest results are still
// sent.
Reply default_market(Store& store, Call& call) {
  const auto market = store.markets.fixed_market();
  if (!market) throw not_found("No default market is set up");
  return ok(
      "Default market",
      {{"default_market", {{{"id", market->id}, {"name", market->name}, {"bet_lock_time", market->bet_lock_time}}}},
       {"default_game_list", draws_json(draws_today(store, market->id, call.now))},
       {"getLast4Result", store.markets.latest_results(market->id, call.now, kLatestResults)}});
}

// The market modal lists the other markets; the default one has its own button.
Reply markets(Store& store, Call& call) {
  // Both fields may be left out; if sent, they must name the calling counter.
  require_own_identity(call, {"id"}, {"username"});
  auto list = nlohmann::json::array();
  for (const auto& market : store.markets.all_markets())
    if (!market.is_fixed)
      list.push_back({{"market_id", market.id}, {"market_name", market.name}, {"bet_lock_time", market.bet_lock_time}});
  return ok("Markets", {{"getMarkets", list}});
}

// Unlike markets, this keeps the default market in the list and marks it, with is_fixed as the
// number 1 or 0 and not a JSON boolean.
Reply all_markets(Store& store, Call& call) {
  require_own_identity(call, {"id"}, {"username"});
  auto list = nlohmann::json::array();
  for (const auto& market : store.markets.all_markets())
    list.push_back({{"market_id", market.id},
                    {"market_name", market.name},
                    {"bet_lock_time", market.bet_lock_time},
                    {"is_fixed", market.is_fixed ? 1 : 0}});
  return ok("Markets", {{"getMarkets", list}});
}

// A missing id and an unknown one end in the same refusal. The empty case is tested first, because
// the lookup dereferences the optional.
std::int64_t existing_market(Store& store, const std::optional<std::int64_t>& market_id) {
  if (!market_id || !store.markets.market(*market_id)) throw not_found("Market not found");
  return *market_id;
}

// The market id is the rest of the path: getGameList/7 arrives as "7". Text that is no id, such as
// "7a", becomes an empty optional and so is answered as an unknown market, not as bad input.
Reply game_list(Store& store, Call& call) {
  const auto market_id = existing_market(store, id_from_text(call.path_argument));
  return ok("Draws", {{"getGameList", draws_json(draws_today(store, market_id, call.now))},
                      {"getLast4Result", store.markets.latest_results(market_id, call.now, kLatestResults)}});
}

// Here the id is a request field, so required_id refuses a missing or malformed one as bad input
// before the store is asked. Only a well-formed id without a market is answered as not found.
Reply last_results(Store& store, Call& call) {
  const auto market_id = existing_market(store, required_id(call.params, "market_id"));
  return ok("Latest results", {{"getLast4Result", store.markets.latest_results(market_id, call.now, kLatestResults)}});
}

// The Call stays unnamed because nothing in the request affects the reply: the messages are not
// chosen by counter.
Reply message_box(Store& store, Call&) { return ok("Messages", {{"message_box", store.markets.latest_messages(5)}}); }

}  // namespace

// Paths are matched exactly as spelled here, getDefautMarket included. Only getGameList is a
// prefix route, since its market id is part of the path.
void add_market_endpoints(EndpointTable& table) {
  table.add("/api/counters/getDefautMarket", {verb::get, Access::Counter, StoreHandler{default_market}});
  table.add("/api/counters/getMarkets", {verb::get, Access::Counter, StoreHandler{markets}});
  table.add("/api/counters/getMarketsAll", {verb::get, Access::Counter, StoreHandler{all_markets}});
  table.add_prefix("/api/counters/getGameList/", {verb::get, Access::Counter, StoreHandler{game_list}});
  table.add("/api/counters/getLast4Result", {verb::post, Access::Counter, StoreHandler{last_results}});
  table.add("/api/counters/get_message_box", {verb::get, Access::Counter, StoreHandler{message_box}});
}

}  // namespace vantoria
