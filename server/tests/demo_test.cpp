// The demo world: created once, kept across restarts, results declared.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "demo/demo_data.hpp"
#include "demo/demo_scheduler.hpp"
#include "security/passwords.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

TEST(Demo, WorldIsCreatedOnceAndKeptAcrossRestarts) {
  const auto path = std::filesystem::temp_directory_path() / ("vantoria-demo-" + std::to_string(std::random_device{}()) + ".db");
  const auto now = local_now();
  std::string first_password;
  {
    Store store(path.string());
    first_password = prepare_demo(store, std::nullopt, now).password;
    const auto markets = store.markets.all_markets();
    ASSERT_EQ(markets.size(), 4u);
    EXPECT_EQ(std::count_if(markets.begin(), markets.end(), [](const Market& m) { return m.is_fixed; }), 1);
    bool one_market_opens_with_b_o = false;
    for (const auto& market : markets) {
      const auto draws = store.markets.draws_of(market.id);
      ASSERT_EQ(draws.size(), 96u) << "a draw every 15 minutes";
      EXPECT_EQ(draws.front().round_start, "00:00:00");
      EXPECT_EQ(draws.back().round_end, "23:59:59");
      one_market_opens_with_b_o |= draws.front().m_type == "b" && draws.front().o_type == "o";
    }
    EXPECT_TRUE(one_market_opens_with_b_o);
    const auto counter = *store.accounts.find_counter("demo");
    EXPECT_EQ(store.accounts.all_mobile_user_rows(counter.id).size(), 2u);
    EXPECT_TRUE(verify_password(*store.accounts.password_hash(counter.id), first_password));

    declare_due_results(store);
    EXPECT_TRUE(store.markets.ended_draws_without_complete_result(local_now()).empty());
  }
  {
    Store store(path.string());
    const auto again = prepare_demo(store, std::string("chosen password"), now);
    EXPECT_EQ(store.markets.all_markets().size(), 4u);
    const auto counter = *store.accounts.find_counter("demo");
    EXPECT_EQ(store.accounts.all_mobile_user_rows(counter.id).size(), 2u);
    EXPECT_EQ(store.ledger.balance(Account::CounterBalance, counter.id), 9000'00) << "10000 less 500 to each user";
    EXPECT_TRUE(verify_password(*store.accounts.password_hash(counter.id), "chosen password"));
    EXPECT_FALSE(verify_password(*store.accounts.password_hash(counter.id), first_password));
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

}  // namespace
}  // namespace vantoria
