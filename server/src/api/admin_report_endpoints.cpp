// The operator's reports: sales by counter, market or day, sales by hour,
// the exposure of a draw, profit and loss per draw, and the wins declared
// but not yet claimed.
#include <boost/beast/http/verb.hpp>

#include "api/endpoint_table.hpp"
#include "api/paged_rows.hpp"
#include "api/params.hpp"
#include "domain/calendar.hpp"
#include "domain/costliest_result.hpp"
#include "domain/refusal.hpp"
#include "store/store.hpp"
#include "store/stored_bets.hpp"

namespace vantoria {
namespace {

using boost::beast::http::verb;

DateRange report_range(const Call& call) { return date_range(call.params, "from", "to"); }

// Used for reports on a single day: a missing or empty field means today, and anything else must
// parse as a date.
std::string report_date(const Call& call, const char* field) {
  auto date = optional_text(call.params, field, 10);
  if (date.empty()) return call.now.date;
  if (!parse_date(date)) throw bad_input(std::string("The field '") + field + "' must be a date YYYY-MM-DD");
  return date;
}

Reply sales(Store& store, Call& call) {
  const auto range = report_range(call);
  const auto by = optional_text(call.params, "by", 10);
  // Nothing given means by counter. The last arm throws instead of giving a value, so an unknown
  // word never reaches the store.
  const auto grouping = by.empty() || by == "counter" ? SalesGrouping::Counter
                        : by == "market"              ? SalesGrouping::Market
                        : by == "day"                 ? SalesGrouping::Day
                                      : throw bad_input("The field 'by' must be counter, market or day");
  // The grouping also names the first column: by=market gives rows with a "market" field, by=day
  // rows with a "day" field.
  const char* key = grouping == SalesGrouping::Counter  ? "counter"
                    : grouping == SalesGrouping::Market ? "market"
                                                        : "day";
  auto rows = nlohmann::json::array();
  // Net is what remains after wins paid and commission: sales of 10,000 paise, wins of 6,000 and
  // commission of 500 leave 3,500. It is negative when more was paid out than came in.
  for (const auto& row : store.reports.sales(range, grouping))
    rows.push_back({{key, row.key},
                    {"tickets", row.tickets},
                    {"sales", amount_json(row.sales)},
                    {"wins_paid", amount_json(row.wins_paid)},
                    {"commission", amount_json(row.commission)},
                    {"net", amount_json(row.sales - row.wins_paid - row.commission)}});
  // Paging happens last, on the finished rows, so each page requested computes the whole report
  // again.
  return ok("Sales", paged_rows(rows, list_page(call)));
}

Reply sales_by_hour(Store& store, Call& call) {
  const auto hours = store.reports.sales_by_hour(report_date(call, "date"));
  auto rows = nlohmann::json::array();
  // The position in the result is the hour, so the store must return the hours in order from 0.
  // This report is not paged.
  for (std::size_t hour = 0; hour < hours.size(); ++hour)
    rows.push_back({{"hour", hour}, {"sales", amount_json(hours[hour])}});
  return ok("Sales by hour", {{"rows", std::move(rows)}});
}

// Every number staked on a draw and day, with what it would pay drawn (one
// match, at the rates claims use), and the result that would cost most.
Reply exposure(Store& store, Call& call) {
  const auto game_id = required_id(call.params, "game_id");
  const auto round_date = report_date(call, "round_date");
  if (!store.markets.draw(game_id)) throw not_found("Draw not found");
  // One copy of the rates serves the rows, the search for the worst result and its cost, so the
  // three figures agree with each other.
  const auto rates = store.settings.current().payout_rates;
  const auto stakes = stakes_on_draw(store.db(), game_id, round_date);
  auto rows = nlohmann::json::array();
  // The outer loop only sets the order: rows come out grouped by bet kind, in the order of
  // kBetKinds, and within a kind in the order of the stakes. The stakes are walked once per kind.
  for (const auto kind : kBetKinds)
    for (const auto& [number, stake] : stakes)
      if (classify_bet_number(number) == kind)
        rows.push_back({{"bet_kind", bet_kind_name(kind)},
                        {"number", number},
                        {"stakes", amount_json(stake)},
                        {"pays_if_drawn", amount_json(payout_for(stake, kind, rates))}});
  // This is worked out from all the stakes together, not picked from the rows above. Its "pays" is
  // the sum won under that one result, so it need not equal any row's pays_if_drawn.
  const auto worst = costliest_result(stakes, rates);
  return ok("Exposure",
            {{"rows", std::move(rows)},
             {"worst", {{"result", to_json(worst)}, {"pays", amount_json(winnings_for_draw(stakes, worst, rates))}}}});
}

// The market is optional here. Profit may be negative: sales of 5,000 paise, wins of 9,000 and
// commission of 250 give -4,250.
Reply draw_profit(Store& store, Call& call) {
  const auto range = report_range(call);
  const auto market_id = optional_id(call.params, "market_id");
  auto rows = nlohmann::json::array();
  for (const auto& row : store.reports.draw_profit(range, market_id))
    rows.push_back({{"round_date", row.round_date},
                    {"market", row.market},
                    {"game_id", row.game_id},
                    {"round_end", row.round_end},
                    {"sales", amount_json(row.sales)},
                    {"wins", amount_json(row.wins)},
                    {"commission", amount_json(row.commission)},
                    {"profit", amount_json(row.sales - row.wins - row.commission)}});
  return ok("Profit per draw", paged_rows(rows, list_page(call)));
}

Reply liability(Store& store, Call& call) {
  auto rows = nlohmann::json::array();
  // The rates passed are those in force when the report is run, not ones stored with the row.
  for (const auto& row : store.reports.liability(store.settings.current().payout_rates))
    rows.push_back({{"ticket_id", row.ticket_id},
                    {"counter", row.counter},
                    {"market", row.market},
                    {"round_date", row.round_date},
                    {"win_amount", amount_json(row.win_amount)}});
  return ok("Wins not yet claimed", paged_rows(rows, list_page(call)));
}

}  // namespace

void add_admin_report_endpoints(EndpointTable& table) {
  // Each is served as CSV too, at its path + ".csv".
  const std::pair<const char*, StoreHandler> reports[] = {{"/admin/reports/sales", sales},
                                                          {"/admin/reports/sales_by_hour", sales_by_hour},
                                                          {"/admin/reports/exposure", exposure},
                                                          {"/admin/reports/draw_profit", draw_profit},
                                                          {"/admin/reports/liability", liability}};
  // The handlers share one endpoint shape, open to clerks, so adding a report means adding one
  // line to the table above.
  for (const auto& [path, handler] : reports)
    table.add_csv(path, {verb::get, Access::Admin, handler, Effect::Other, AdminRole::Clerk});
}

}  // namespace vantoria
