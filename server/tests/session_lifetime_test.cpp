// A login session slides: each use moves its end, so a counter working
// through a shop day longer than the lifetime stays logged in.
#include <gtest/gtest.h>

#include "security/session_tokens.hpp"
#include "store/store.hpp"
#include "support/test_database.hpp"

namespace vantoria {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kLifetime = 12 * kHour;
constexpr std::int64_t kLogin = 1'700'000'000;  // the session's clock, in epoch seconds

class SessionLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<Store>(database_.location());
    counter_ = store_->accounts.create_counter("shop", "Shop", "not-a-hash", 0, local_now());
  }

  // A session logged in at kLogin, as the login endpoint opens it.
  std::string log_in() {
    auto digest = token_digest(new_session_token());
    store_->accounts.open_session(digest, counter_, kLogin + kLifetime);
    return digest;
  }

  bool valid_at(const std::string& digest, std::int64_t seconds_after_login) {
    return store_->accounts.session_owner(digest, kLogin + seconds_after_login, kLifetime) == counter_;
  }

  testing::TestDatabase database_;
  std::unique_ptr<Store> store_;
  std::int64_t counter_ = 0;
};

TEST_F(SessionLifetime, ATokenUsedThroughTheDayStaysValidPastTheLifetime) {
  const auto session = log_in();
  // A request every half hour, from opening to the end of a 20-hour day.
  for (std::int64_t at = 0; at <= 20 * kHour; at += kHour / 2) EXPECT_TRUE(valid_at(session, at)) << at / 60 << " min";
  // The shop closes: the session ends the lifetime after its last use.
  EXPECT_TRUE(valid_at(session, 20 * kHour + kLifetime - 1));
  EXPECT_FALSE(valid_at(session, 20 * kHour + kLifetime - 1 + kLifetime));
}

TEST_F(SessionLifetime, ATokenLeftUnusedEndsTheLifetimeAfterItsLastUse) {
  struct Case {
    const char* name;
    std::int64_t earlier_use;  // seconds after login, or -1 for none
    std::int64_t checked_at;
    bool valid;
  };
  const Case cases[] = {
      {"never used, just before the end", -1, kLifetime - 1, true},
      {"never used, at the end", -1, kLifetime, false},
      {"a use refused at the end does not revive it", kLifetime, kLifetime + 1, false},
      {"used at 5 h, idle just under 12 h", 5 * kHour, 17 * kHour - 1, true},
      {"used at 5 h, idle 12 h", 5 * kHour, 17 * kHour, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto session = log_in();
    if (c.earlier_use >= 0) valid_at(session, c.earlier_use);
    EXPECT_EQ(valid_at(session, c.checked_at), c.valid);
  }
}

}  // namespace
}  // namespace vantoria
