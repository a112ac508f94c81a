// Failed logins slow further tries per account and per client address:
// the back-off itself on a clock of our own, then the real server.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>
#include <vector>

#include "security/login_throttle.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

using std::chrono::seconds;
using Clock = LoginThrottle::Clock;
using Outcome = LoginThrottle::Outcome;

// One attempt at `now`: the wait it was told, or 0 once checked and settled.
seconds attempt(LoginThrottle& throttle, const std::string& account, const std::string& address, Outcome outcome,
                Clock::time_point now) {
  // An empty result from admit means the attempt may be checked, and it then counts as running
  // until settle is called. A told wait returns before settle, so an attempt turned away adds no
  // failure of its own.
  if (const auto wait = throttle.admit(account, address, now)) return *wait;
  throttle.settle(account, address, outcome, now);
  return seconds(0);
}

TEST(LoginThrottle, FailuresPastTheFreeOnesDoubleTheWaitUpToTheCap) {
  // The free tries and the longest wait come first for the account, then for the address; the last
  // value is how long a quiet record is kept. With 100 free tries the address limit stays out of
  // this test.
  LoginThrottle throttle({{3, seconds(8)}, {100, seconds(900)}, seconds(900)});
  auto now = Clock::time_point{} + seconds(1000);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt(throttle, "mumbai1", "10.0.0.1", Outcome::Refused, now), seconds(0));
  // The third failure already set the first wait.
  const std::vector<seconds> waits{seconds(1), seconds(2), seconds(4), seconds(8), seconds(8)};
  // The third failure sets 1 s, the fourth 2 s, the fifth 4 s and the sixth 8 s; the seventh would
  // double to 16 s but the cap holds it at 8 s.
  for (const auto wait : waits) {
    // The earlier failures came from another address, so this wait belongs to the account. Being
    // told to wait must not lengthen the wait: the next attempt comes exactly `wait` later and has
    // to be checked.
    EXPECT_EQ(attempt(throttle, "mumbai1", "10.0.0.2", Outcome::Refused, now), wait) << "told to wait";
    now += wait;
    EXPECT_EQ(attempt(throttle, "mumbai1", "10.0.0.2", Outcome::Refused, now), seconds(0)) << "then checked";
  }
  EXPECT_EQ(attempt(throttle, "pune2", "10.0.0.2", Outcome::Refused, now), seconds(0)) << "other accounts go on";
  // The last pass of the loop ended in one more failure, which set another 8 s.
  now += seconds(8);
  EXPECT_EQ(attempt(throttle, "mumbai1", "10.0.0.3", Outcome::Accepted, now), seconds(0));
  EXPECT_EQ(attempt(throttle, "mumbai1", "10.0.0.3", Outcome::Refused, now), seconds(0)) << "a success starts afresh";
}

TEST(LoginThrottle, AttemptsBeingCheckedCountAndABusyServerDecidesNothing) {
  LoginThrottle throttle({{2, seconds(60)}, {100, seconds(900)}, seconds(900)});
  const auto now = Clock::time_point{} + seconds(1000);
  EXPECT_FALSE(throttle.admit("mumbai1", "10.0.0.1", now));
  EXPECT_FALSE(throttle.admit("mumbai1", "10.0.0.1", now));
  // Nothing has failed yet: the two admitted attempts still being checked already use up both free
  // tries. Without that, parallel guesses could all pass before the first one settled.
  EXPECT_EQ(throttle.admit("mumbai1", "10.0.0.1", now), seconds(1)) << "a third parallel guess waits";
  // Each admit gets its own settle. Had these two counted as failures, they would have used both
  // free tries and the next attempt would be told to wait.
  throttle.settle("mumbai1", "10.0.0.1", Outcome::Undecided, now);
  throttle.settle("mumbai1", "10.0.0.1", Outcome::Undecided, now);
  EXPECT_EQ(attempt(throttle, "mumbai1", "10.0.0.1", Outcome::Refused, now), seconds(0))
      << "undecided attempts left no failure behind";
}

TEST(LoginThrottle, AnAddressIsLimitedAcrossAccountsAndQuietRecordsAreForgotten) {
  LoginThrottle throttle({{5, seconds(60)}, {4, seconds(900)}, seconds(600)});
  auto now = Clock::time_point{} + seconds(1000);
  // Each name fails once, far from the five free tries of an account, while the address collects
  // all four failures it is allowed.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(attempt(throttle, "guess" + std::to_string(i), "10.0.0.9", Outcome::Refused, now), seconds(0));
  EXPECT_EQ(attempt(throttle, "guess9", "10.0.0.9", Outcome::Refused, now), seconds(1));
  EXPECT_EQ(attempt(throttle, "guess9", "10.0.0.8", Outcome::Refused, now), seconds(0)) << "other addresses go on";
  now += seconds(600);
  // One attempt would prove little, as the 1 s wait is long over anyway. If the four old failures
  // still counted, this one would be the fifth and the attempt after it would have to wait.
  EXPECT_EQ(attempt(throttle, "guess9", "10.0.0.9", Outcome::Refused, now), seconds(0));
  EXPECT_EQ(attempt(throttle, "guess9", "10.0.0.9", Outcome::Refused, now), seconds(0)) << "counted from zero again";
}

using LoginThrottling = ServerFixture;

HttpReply log_in(HttpClient& client, const std::string& username, const std::string& password) {
  return client.post("/api/counters/login", {{"username", username}, {"password", password}});
}

TEST_F(LoginThrottling, GuessesOnOneAccountAreSlowedButTheCounterIsBackWithinSeconds) {
  add_counter("mumbai1", 100);
  auto guesser = client_from("127.0.0.2");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(log_in(*guesser, "mumbai1", "wrong").status, 401);
  const auto slowed = log_in(*guesser, "mumbai1", "wrong");
  EXPECT_EQ(slowed.status, 429);
  EXPECT_EQ(slowed.message(), "Too many failed logins. Try again in 1 second.");
  EXPECT_FALSE(slowed.body.at("success").get<bool>());

  auto counter = client_from("127.0.0.3");
  // Even the right password is turned away while the account waits, and from an address that has
  // not failed. This try does not extend the wait, so sleeping one second is enough.
  EXPECT_EQ(log_in(*counter, "mumbai1", kCounterPassword).status, 429) << "the account itself waits";
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(log_in(*counter, "mumbai1", kCounterPassword).status, 200) << "and only that long";
}

TEST_F(LoginThrottling, OneAddressGuessingManyNamesIsStoppedWithoutHashingAndOthersGoOn) {
  add_counter("mumbai1", 100);
  // 100 parallel guesses from one address: only its free tries get a
  // password check; the rest are told to wait at once.
  std::vector<std::future<int>> guesses;
  // Every guess uses a different name, so what slows them is the address they share and not any
  // one account.
  for (int i = 0; i < 100; ++i)
    guesses.push_back(std::async(std::launch::async, [this, i] {
      auto client = client_from("127.0.0.4");
      return log_in(*client, "guess" + std::to_string(i), "wrong").status;
    }));
  std::map<int, int> statuses;
  for (auto& guess : guesses) ++statuses[guess.get()];
  // This is an upper bound and not an exact count, since a busy answer can take the place of a
  // password check.
  EXPECT_LE(statuses[401], 20) << "password checks";
  EXPECT_EQ(statuses[401] + statuses[503] + statuses[429], 100) << statuses.size() << " kinds of answer";
  // All 100 replies have been collected by now, so none of those guesses still holds a place in
  // the password queue when this login arrives.
  EXPECT_EQ(log_in(*client_from("127.0.0.5"), "mumbai1", kCounterPassword).status, 200);
}

TEST_F(LoginThrottling, PasswordChecksBeyondTheQueueAreRefusedAsBusy) {
  // Many addresses at once: the password thread takes a bounded queue.
  std::vector<std::future<HttpReply>> logins;
  for (int i = 0; i < 60; ++i)
    logins.push_back(std::async(std::launch::async, [this, i] {
      auto client = client_from("127.0.1." + std::to_string(10 + i));
      return log_in(*client, "nobody" + std::to_string(i), "wrong");
    }));
  int busy = 0;
  for (auto& login : logins) {
    const auto reply = login.get();
    ASSERT_TRUE(reply.status == 401 || reply.status == 503) << reply.status;
    if (reply.status == 503) {
      ++busy;
      EXPECT_EQ(reply.message(), "The server is busy. Please try again in a moment.");
    }
  }
  // At about 100 ms each, 60 checks are some 6 s of work for the one password thread, while the
  // logins arrive nearly together.
  EXPECT_GT(busy, 0) << "60 checks of some 100 ms each cannot all have queued";
}

}  // namespace
}  // namespace vantoria::testing
