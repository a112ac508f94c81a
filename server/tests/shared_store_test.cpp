// Two server instances on one PostgreSQL database: a money action sent to
// both at the same moment (a terminal trying again on the other instance,
// two terminals of one shop) is applied once.
#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <thread>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

class SharedStore : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    if (!database().is_postgres()) GTEST_SKIP() << "one SQLite file serves one instance";
    ServerSettings settings;
    settings.database_path = database_location();
    settings.admin_token = kAdminToken;
    other_ = std::make_unique<OperatorServer>(settings);
    other_->start_in_background();
    market_ = add_market("Vantoria", 0, true);
    draw_ = add_draw(market_, -300, 600);
    counter_ = add_counter("pune1", 1000);
  }

  void TearDown() override {
    other_.reset();
    ServerFixture::TearDown();
  }

  // A call to this instance and one to the other at once; their replies
  // in that order.
  using Call = std::function<HttpReply(HttpClient&)>;
  std::pair<HttpReply, HttpReply> at_once(const Call& call_here, const Call& call_there) {
    std::barrier start(2);
    HttpReply here, there;
    HttpClient here_client("127.0.0.1", port(), "");
    HttpClient there_client("127.0.0.1", other_->endpoint().port(), "");
    std::thread other_thread([&] {
      start.arrive_and_wait();
      there = call_there(there_client);
    });
    start.arrive_and_wait();
    here = call_here(here_client);
    other_thread.join();
    return {here, there};
  }

  // The same request of the counter to both instances at once.
  std::pair<HttpReply, HttpReply> at_both_at_once(const std::string& path, const nlohmann::json& body) {
    const auto call = [&](HttpClient& client) { return client.post(path, body, counter_.token); };
    return at_once(call, call);
  }

  nlohmann::json claim(std::int64_t ticket) const {
    return {{"user_id", std::to_string(counter_.id)}, {"ticket_id", ticket}};
  }

  std::unique_ptr<OperatorServer> other_;
  std::int64_t market_ = 0, draw_ = 0;
  CounterLogin counter_;
};

TEST_F(SharedStore, AKeyedActionSentToBothInstancesAtOnceIsAppliedOnceAndAnsweredAlike) {
  constexpr int kRounds = 8;
  const auto opening = balance_of(counter_);
  std::vector<std::int64_t> tickets;
  for (int round = 0; round < kRounds; ++round) {
    const auto key = "0d1e2f30-aaaa-4bbb-8ccc-00000000000" + std::to_string(round);
    const nlohmann::json body{{"username", counter_.username}, {"market_id", std::to_string(market_)},
                              {"game_ids", {draw_}},           {"amount", 10},
                              {"place", {{"128", 10}}},        {"request_key", key}};
    const auto [here, there] = at_both_at_once("/api/counters/bidPlaced/", body);
    ASSERT_TRUE(here.body.at("success").get<bool>()) << here.text;
    EXPECT_EQ(there.text, here.text) << "the same ticket, told to both";
    tickets.push_back(here.data().at("ticket_id").get<std::int64_t>());
  }
  EXPECT_DOUBLE_EQ(balance_of(counter_), opening - 10 * kRounds) << "each placement paid once";

  declare(draw_, "128", "370");
  const auto after_placing = balance_of(counter_);
  for (std::size_t i = 0; i < tickets.size(); ++i) {
    auto body = claim(tickets[i]);
    body["request_key"] = "9a8b7c6d-aaaa-4bbb-8ccc-00000000000" + std::to_string(i);
    const auto [here, there] = at_both_at_once("/api/counters/claimBet", body);
    ASSERT_TRUE(here.body.at("success").get<bool>()) << here.text;
    EXPECT_EQ(there.text, here.text) << "the winner is told of the win on both, never that it was claimed";
  }
  EXPECT_DOUBLE_EQ(balance_of(counter_), after_placing + 1400 * kRounds) << "each win paid once";
}

TEST_F(SharedStore, OneTicketClaimedAtBothInstancesAtOnceIsPaidOnce) {
  constexpr int kRounds = 8;
  std::vector<std::int64_t> tickets;
  for (int round = 0; round < kRounds; ++round)
    tickets.push_back(place(counter_, market_, {draw_}, {{"128", 10}}).data().at("ticket_id").get<std::int64_t>());
  declare(draw_, "128", "370");
  const auto before = balance_of(counter_);
  for (const auto ticket : tickets) {
    const auto [here, there] = at_both_at_once("/api/counters/claimBet", claim(ticket));
    const int paid = here.body.at("success").get<bool>() + there.body.at("success").get<bool>();
    EXPECT_EQ(paid, 1) << here.text << " / " << there.text;
  }
  EXPECT_DOUBLE_EQ(balance_of(counter_), before + 1400 * kRounds);
}

// A result corrected on one instance while the other pays a claim on it:
// either the correction comes first and the claim pays the corrected
// result, or the claim does and the correction is refused.
TEST_F(SharedStore, AResultCorrectedWhileTheOtherInstancePaysAClaimOnIt) {
  const auto day = today();
  for (int round = 0; round < 4; ++round) {
    const auto draw = add_draw(market_, -300, 600 + round);
    // The first result pays the single 1 (10 x 9), the corrected one the single 5 (20 x 9).
    const auto ticket =
        place(counter_, market_, {draw}, {{"1", 10}, {"5", 20}}).data().at("ticket_id").get<std::int64_t>();
    declare(draw, "128", "370");
    const auto [corrected, claimed] = at_once(
        [&](HttpClient& client) {
          return client.post("/admin/results/correct",
                             {{"game_id", draw}, {"round_date", day}, {"triple", "159"}, {"triple2", "370"}},
                             kAdminToken);
        },
        [&](HttpClient& client) { return client.post("/api/counters/claimBet", claim(ticket), counter_.token); });
    ASSERT_EQ(claimed.status, 200) << claimed.text;
    const auto paid = claimed.data().at("win_amount").get<double>();
    if (corrected.status == 200) {
      EXPECT_DOUBLE_EQ(paid, 180) << "the claim came after the correction";
    } else {
      EXPECT_EQ(corrected.status, 409) << corrected.text;
      EXPECT_DOUBLE_EQ(paid, 90) << "the correction came after the claim";
    }
  }
}

}  // namespace
}  // namespace vantoria::testing
