// How long each of the operator's reports takes on a store with a year of
// history (the road bench's kept history store, written once): the store's
// own report code, on the database as the server opens it. Prints the
// first (cold) run and the median and slowest of the rest; asserts nothing.
// Run: build/server/bench/vantoria_report_bench [--counters N] [--history-days D] [--history-tickets T] [--runs R]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "command_option.hpp"
#include "domain/calendar.hpp"
#include "domain/costliest_result.hpp"
#include "road/counters.hpp"
#include "road/history_store.hpp"
#include "store/store.hpp"
#include "store/stored_bets.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string days_before(const std::string& date, int days) {
  return vantoria::format_date(*vantoria::parse_date(date) - days);
}

// Runs `report` `runs` times; prints the first run, the median and the
// slowest of the others, and how many rows it gave.
void time_report(const char* name, int runs, const std::function<std::size_t()>& report) {
  std::vector<double> times;
  std::size_t rows = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    rows = report();
    times.push_back(milliseconds_since(start));
  }
  const double first = times.front();
  std::vector<double> warm(times.begin() + 1, times.end());
  std::sort(warm.begin(), warm.end());
  std::printf("%-36s %8.1f %8.1f %8.1f %8zu\n", name, first, warm.empty() ? first : warm[warm.size() / 2],
              warm.empty() ? first : warm.back(), rows);
}

}  // namespace

int main(int argc, char** argv) {
  const StoreHistory history{command_option(argc, argv, "--counters", 200),
                             command_option(argc, argv, "--history-days", 365),
                             command_option(argc, argv, "--history-tickets", 40)};
  const int runs = command_option(argc, argv, "--runs", 5);
  const auto kept = cached_history(history, kCounterPassword);
  vantoria::Store store(kept.string());

  // The history ends yesterday: its last day is the busiest-known day.
  std::string last_day;
  std::int64_t busiest_draw = 0;
  {
    auto latest = store.db().prepare("SELECT MAX(round_date) FROM ticket_draws");
    latest.next_row();
    last_day = latest.text(0);
    auto draw = store.db().prepare(
        "SELECT game_id FROM ticket_draws WHERE round_date = ?1 GROUP BY game_id ORDER BY COUNT(*) DESC LIMIT 1");
    draw.bind(last_day);
    draw.next_row();
    busiest_draw = draw.integer(0);
  }
  const vantoria::DateRange day{last_day, last_day}, month{days_before(last_day, 29), last_day},
      year{days_before(last_day, history.days - 1), last_day};
  std::printf("store: %s, %d counters, %d days of %d tickets each; last day %s\n", kept.c_str(), history.counters,
              history.days, history.tickets_per_day, last_day.c_str());
  std::printf("%-36s %8s %8s %8s %8s\n", "report (ms)", "first", "median", "slowest", "rows");

  using vantoria::SalesGrouping;
  const std::pair<const char*, vantoria::DateRange> ranges[] = {{"day", day}, {"30 days", month}, {"year", year}};
  for (const auto& [range_name, range] : ranges)
    for (const auto& [by, grouping] :
         {std::pair{"counter", SalesGrouping::Counter}, std::pair{"market", SalesGrouping::Market},
          std::pair{"day", SalesGrouping::Day}})
      time_report(("sales by " + std::string(by) + ", " + range_name).c_str(), runs,
                  [&, grouping = grouping, range = range] { return store.reports.sales(range, grouping).size(); });
  time_report("sales by hour, a day", runs, [&] { return store.reports.sales_by_hour(last_day).size(); });
  time_report("exposure, the busiest draw", runs, [&] {
    const auto rates = store.settings.current().payout_rates;
    const auto stakes = vantoria::stakes_on_draw(store.db(), busiest_draw, last_day);
    const auto worst = vantoria::costliest_result(stakes, rates);
    static_cast<void>(vantoria::winnings_for_draw(stakes, worst, rates));
    return stakes.size();
  });
  for (const auto& [range_name, range] : ranges)
    time_report(("profit per draw, " + std::string(range_name)).c_str(), runs,
                [&, range = range] { return store.reports.draw_profit(range, std::nullopt).size(); });
  time_report("liability", runs, [&] { return store.reports.liability(store.settings.current().payout_rates).size(); });
  return 0;
}
