#include "demo/demo_data.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "demo/demo_history.hpp"
#include "domain/calendar.hpp"
#include "security/passwords.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

constexpr const char* kDemoUsername = "demo";
constexpr int kDrawMinutes = 15;

struct DemoMarket {
  const char* name;
  int bet_lock_time;
  bool is_fixed;
};

constexpr std::array kMarkets{DemoMarket{"Vantoria", 1, true}, DemoMarket{"Lotus Day", 2, false},
                              DemoMarket{"Peacock Evening", 2, false}, DemoMarket{"Moonrise Night", 5, false}};

void add_markets(Store& store) {
  for (const auto& demo : kMarkets) {
    const auto market_id = store.markets.create_market(demo.name, demo.bet_lock_time, demo.is_fixed);
    for (int start = 0; start < 24 * 60; start += kDrawMinutes) {
      const int end = std::min(start + kDrawMinutes, 24 * 60 - 1);
      // The first draw of Lotus Day is of the kind after which the terminal
      // stops offering jodi bets.
      const bool open_only = start == 0 && std::string_view(demo.name) == "Lotus Day";
      store.markets.add_draw({0, market_id, format_time_of_day(start * 60),
                              format_time_of_day(end * 60 + (end == 24 * 60 - 1 ? 59 : 0)), open_only ? "b" : "n",
                              open_only ? "o" : "n"});
    }
  }
}

// Random complete results for the past draws that have none: the draws of
// days on which the demo server did not run, or stopped early.
void declare_missed_results(Store& store, const LocalTime& now, int history_days) {
  const int today = *parse_date(now.date);
  const DateRange past{format_date(today - history_days), format_date(today - 1)};
  for (const auto& missed : store.markets.draws_without_complete_result(past)) {
    auto open_pane = random_pane();
    if (const auto half = store.markets.result(missed.draw.game_id, missed.round_date)) open_pane = half->triple;
    const auto declared_at = local_time_on(missed.round_date, *parse_time_of_day(missed.draw.round_end));
    store.markets.declare_result(missed.draw.game_id, missed.round_date, *make_draw_result(open_pane, random_pane()),
                                 declared_at);
  }
}

}  // namespace

std::string pane_in_order(std::string digits) {
  std::sort(digits.begin(), digits.end(),
            [](char a, char b) { return (a == '0' ? 10 : a - '0') < (b == '0' ? 10 : b - '0'); });
  return digits;
}

std::string random_pane() {
  std::string digits(3, '0');
  for (auto& digit : digits) digit = static_cast<char>('0' + randombytes_uniform(10));
  return pane_in_order(std::move(digits));
}

DemoCredentials prepare_demo(Store& store, const std::optional<std::string>& password, const LocalTime& now,
                             int history_days) {
  history_days = std::clamp(history_days, 0, kMaxDemoHistoryDays);
  DemoCredentials credentials{kDemoUsername, password.value_or(random_password())};
  // Hashing is slow on purpose: done before the write transaction opens.
  const auto hash = hash_password(credentials.password);
  const auto existing = store.accounts.find_counter(kDemoUsername);
  // The mobile users' passwords are random and never told: they do not log
  // in here. One hash serves them all.
  const auto mobile_user_hash = existing ? std::string() : hash_password(random_password());

  // A new world's history is one transaction of some megabytes (a year:
  // about 20): with room for it in the page cache it is written once, at
  // the commit, instead of spilling pages on the way.
  const bool sqlite = store.db().engine() == Engine::Sqlite;
  if (sqlite) store.db().execute("PRAGMA cache_size = -131072");
  Transaction transaction(store.db());
  // Instances starting together on one store take turns.
  store.db().lock_for_transaction(ExclusiveWork::DemoSetUp);
  if (store.markets.all_markets().empty()) {
    add_markets(store);
    store.markets.post_message("Welcome to Vantoria! Results every 15 minutes.", now);
  }
  // Perhaps made by another instance meanwhile.
  if (const auto made = existing ? existing : store.accounts.find_counter(kDemoUsername))
    store.accounts.set_password_hash(made->id, hash);
  else add_demo_counter_with_history(store, {kDemoUsername, "Demo Counter", hash, mobile_user_hash}, history_days, now);
  declare_missed_results(store, now, history_days);
  transaction.commit();
  if (sqlite) store.db().execute("PRAGMA cache_size = -2000");  // SQLite's default again
  return credentials;
}

}  // namespace vantoria
