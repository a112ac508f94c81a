// The operator's terms of play: payout rates, the commission of counters
// without a rate of their own, and the stake limits.
#include <algorithm>
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/params.hpp"
#include "domain/calendar.hpp"
#include "domain/refusal.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

using boost::beast::http::verb;

nlohmann::json optional_amount_json(const std::optional<Paise>& amount) {
  return amount ? amount_json(*amount) : nlohmann::json(nullptr);
}

nlohmann::json settings_json(const OperatorSettings& settings) {
  auto rates = nlohmann::json::object();
  for (const auto kind : kBetKinds) rates[bet_kind_name(kind)] = amount_json(settings.payout_rates.of(kind));
  return {{"payout_rates", std::move(rates)},
          {"commission_rate_bp", settings.commission_rate_bp},
          {"max_stake_per_ticket", optional_amount_json(settings.max_stake_per_ticket)},
          {"max_stake_per_number_per_draw", optional_amount_json(settings.max_stake_per_number_per_draw)}};
}

// A limit given is a positive amount, or null for none; absent keeps it.
void read_limit(const nlohmann::json& params, const char* field, std::optional<Paise>& limit) {
  const auto found = params.find(field);
  if (found == params.end()) return;
  limit = found->is_null() ? std::nullopt : std::optional(required_amount(params, field));
}

// The fields given replace the current ones.
OperatorSettings changed_settings(OperatorSettings settings, const nlohmann::json& params) {
  if (const auto rates = params.find("payout_rates"); rates != params.end()) {
    if (!rates->is_object()) throw bad_input("The field 'payout_rates' must be an object of bet kinds to rates");
    for (const auto& item : rates->items()) {
      // Named, not bound: a lambda may not capture a structured binding here.
      const std::string name = item.key();
      const auto& rate = item.value();
      const auto kind =
          std::find_if(kBetKinds.begin(), kBetKinds.end(), [&](BetKind each) { return name == bet_kind_name(each); });
      if (kind == kBetKinds.end()) throw bad_input("There is no bet kind '" + name + "'");
      const auto hundredths = parse_amount(rate);
      if (!hundredths) throw bad_input("The rate of " + name + " must be positive, with at most two decimals");
      settings.payout_rates.of(*kind) = *hundredths;
    }
  }
  if (const auto rate = integer_value(params, "commission_rate_bp", 1, 10'000)) settings.commission_rate_bp = *rate;
  read_limit(params, "max_stake_per_ticket", settings.max_stake_per_ticket);
  read_limit(params, "max_stake_per_number_per_draw", settings.max_stake_per_number_per_draw);
  return settings;
}

Reply show_settings(Store& store, Call&) { return ok("Settings", settings_json(store.settings.current())); }

// A limit per number counts every ticket of the day on each draw; its
// totals are kept only while it is on. The change takes every draw of
// today alone first, so that no placement checked under the old terms
// commits around the recount (placements share their draws' locks).
Reply change_settings(Store& store, Call& call) {
  Transaction transaction(store.db());
  const int today = *parse_date(call.now.date);
  for (const auto& market : store.markets.all_markets())
    for (const auto& draw : store.markets.draws_of(market.id))
      store.db().lock_draw_for_transaction(draw.game_id, today, LockMode::Exclusive);
  const auto before = store.settings.current();
  const auto after = changed_settings(before, call.params);
  store.settings.save(after);
  const bool limited_before = before.max_stake_per_number_per_draw.has_value();
  const bool limited_after = after.max_stake_per_number_per_draw.has_value();
  if (limited_after && !limited_before) store.draw_stakes.recount(call.now.date);
  if (limited_before && !limited_after) store.draw_stakes.forget_all();
  transaction.commit();
  return ok("Settings saved", settings_json(after));
}

}  // namespace

void add_admin_settings_endpoints(EndpointTable& table) {
  table.add("/admin/settings",
            {verb::get, Access::Admin, StoreHandler{show_settings}, Effect::Other, AdminRole::Clerk});
  table.add("/admin/settings", {verb::post, Access::Admin, StoreHandler{change_settings}});
}

}  // namespace vantoria
