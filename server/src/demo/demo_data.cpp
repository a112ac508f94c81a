#include "demo/demo_data.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>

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

void add_counter_with_users(Store& store, const std::string& password_hash, const LocalTime& now) {
  const auto counter_id = store.accounts.create_counter(kDemoUsername, "Demo Counter", password_hash, 10'000'00, now);
  const auto counter = store.accounts.counter(counter_id);
  Transaction transaction(store.db());
  for (const auto& [username, name] : {std::pair{"demo_mobile_1", "Ravi Kumar"}, std::pair{"demo_mobile_2", "Sita Devi"}}) {
    const auto id = store.accounts.add_mobile_user(counter_id, username, name, hash_password(random_password()), now);
    store.money.credit_mobile_user(counter, *store.accounts.mobile_user(counter_id, id), 500'00, "Welcome points", now);
  }
  transaction.commit();
}

}  // namespace

std::string random_pane() {
  std::array<char, 3> digits{};
  for (auto& digit : digits) digit = static_cast<char>('0' + randombytes_uniform(10));
  std::sort(digits.begin(), digits.end(), [](char a, char b) { return (a == '0' ? 10 : a - '0') < (b == '0' ? 10 : b - '0'); });
  return std::string(digits.begin(), digits.end());
}

DemoCredentials prepare_demo(Store& store, const std::optional<std::string>& password, const LocalTime& now) {
  if (store.markets.all_markets().empty()) {
    Transaction transaction(store.db());
    add_markets(store);
    store.markets.post_message("Welcome to Vantoria! Results every 15 minutes.", now);
    transaction.commit();
  }
  DemoCredentials credentials{kDemoUsername, password.value_or(random_password())};
  const auto hash = hash_password(credentials.password);
  if (const auto counter = store.accounts.find_counter(kDemoUsername))
    store.accounts.set_password_hash(counter->id, hash);
  else
    add_counter_with_users(store, hash, now);
  return credentials;
}

}  // namespace vantoria
