// Money actions under request keys: a repeat is answered as the first time
// and applied once, per counter, across restarts.
#include <gtest/gtest.h>

#include <functional>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Each test sets up a market, a draw and the counter "pune1" with 1000 to spend. Money actions go
// through act(), which adds the key to a prepared body, so a test repeats a request by passing the
// same body and key again.
class RequestKeys : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    market_ = add_market("Vantoria", 0, true);
    draw_ = add_draw(market_, -300, 600);
    counter_ = add_counter("pune1", 1000);
  }

  // A money action as the terminal sends it, the key last.
  HttpReply act(const CounterLogin& counter, const std::string& path, nlohmann::json body, const std::string& key) {
    // The body is a copy, so the caller's stays without a key and can be sent again under this or
    // another one.
    body["request_key"] = key;
    return http().post("/api/counters/" + path, body, counter.token);
  }

  // The amount is summed from the bets, so the two agree: {"5": 10, "128": 20} gives 30.
  nlohmann::json placement(const CounterLogin& counter, nlohmann::json bets) {
    double total = 0;
    for (const auto& [number, stake] : bets.items()) total += stake.get<double>();
    return {{"username", counter.username},
            {"market_id", std::to_string(market_)},
            {"game_ids", {draw_}},
            {"amount", total},
            {"place", std::move(bets)}};
  }

  nlohmann::json transfer(const std::string& to, double amount) {
    return {{"username", counter_.username},
            {"user_id", std::to_string(counter_.id)},
            {"transferTo", to},
            {"amount", amount},
            {"remarks", "float"}};
  }

  // A ticket of the counter that won 10 x 140 on its declared draw.
  std::int64_t winning_ticket() {
    // This sells a new ticket and declares the draw on each call, so a body that uses it must be
    // built only once.
    const auto placed = place(counter_, market_, {draw_}, {{"128", 10}});
    declare(draw_, "128", "370");
    return placed.data().at("ticket_id").get<std::int64_t>();
  }

  double commission() {
    // The day is read once, so both ends of the range name the same day even around midnight.
    const auto date = today();
    return http()
        .post("/api/counters/getCommissionHistory",
              {{"page", 1}, {"length", 1}, {"from_date", date}, {"to_date", date}}, counter_.token)
        .data()
        .at("total_commission")
        .get<double>();
  }

  std::int64_t market_ = 0, draw_ = 0;
  CounterLogin counter_;
};

TEST_F(RequestKeys, ARepeatIsAnsweredAsTheFirstTimeAndMovesNothing) {
  struct Case {
    const char* what;
    std::string path;
    // It is a function so that the preparation runs when the case's turn comes, not while the
    // table is built.
    std::function<nlohmann::json()> body;  // prepares what the action needs
  };
  // The order matters: the placement comes before the claim case declares the draw, and the debit
  // needs the mobile user that the transfer before it created.
  const Case cases[] = {
      {"placement", "bidPlaced/",
       [&] {
         return placement(counter_, {{"5", 10}, {"128", 20}});
       }},
      {"claim", "claimBet",
       [&] {
         return nlohmann::json{{"user_id", std::to_string(counter_.id)}, {"ticket_id", winning_ticket()}};
       }},
      {"transfer to the admin", "sendTransferPoint", [&] { return transfer("admin", 25.5); }},
      {"transfer to a mobile user", "sendTransferPoint",
       [&] {
         // This is EXPECT and not ASSERT because ASSERT returns without a value, which does not
         // compile in a function that returns one.
         EXPECT_EQ(http()
                       .post("/api/counters/addUser",
                             {{"username", "ravi"}, {"name", "Ravi"}, {"password", "pw"}, {"initialBalance", 0}},
                             counter_.token)
                       .status,
                   200);
         return transfer("ravi", 40);
       }},
      {"mobile user debit", "manageAction",
       [&] {
         // The first user listed is "ravi", the one mobile user this test adds; the 15 debited is
         // covered by the 40 sent to him.
         const auto users = http().get("/api/counters/get_mobiles_users", {{"username", "pune1"}}, counter_.token);
         return nlohmann::json{{"actionType", "adjust_point"},
                               {"counter_id", std::to_string(counter_.id)},
                               {"mobile_user_id", users.data().at("mobile_users").at(0).at("id")},
                               {"type", "debit"},
                               {"amount", 15},
                               {"remark", ""}};
       }},
      {"commission conversion", "convert_commssion_to_play_point",
       [&] {
         return nlohmann::json{{"user_id", std::to_string(counter_.id)}, {"amount", 0.5}};
       }},
      {"withdrawal request", "make_withdraw_request",
       [&] {
         return nlohmann::json{{"user_id", std::to_string(counter_.id)}, {"amount", 100}};
       }},
  };
  int number = 0;
  for (const auto& c : cases) {
    const auto body = c.body();
    // Each case gets a key of its own, ending in 0 to 6. With more than ten cases the last group
    // would grow past twelve characters.
    const auto key = "3f2b8c1e-0000-4000-8000-00000000000" + std::to_string(number++);
    // Read after c.body(), so that the ticket bought or the user added while preparing does not
    // count as movement.
    const auto before = balance_of(counter_);
    const auto first = act(counter_, c.path, body, key);
    ASSERT_EQ(first.status, 200) << c.what << ": " << first.text;
    ASSERT_TRUE(first.body.at("success").get<bool>()) << c.what << ": " << first.text;
    const auto moved = balance_of(counter_);
    // Without this, an action that moves nothing would pass the checks of the repeat below.
    EXPECT_NE(moved, before) << c.what;
    // Taken after the first request, which may itself change the commission; only the repeat must
    // leave it alone.
    const auto kept_commission = commission();

    const auto again = act(counter_, c.path, body, key);
    EXPECT_EQ(again.status, 200) << c.what;
    // The raw text is compared, so ticket numbers and figures in the answer must match to the
    // character.
    EXPECT_EQ(again.text, first.text) << c.what;
    EXPECT_DOUBLE_EQ(balance_of(counter_), moved) << c.what;
    EXPECT_DOUBLE_EQ(commission(), kept_commission) << c.what;
  }
  const auto date = today();
  const auto history =
      http().post("/api/counters/getBetHistory", {{"page", 1}, {"length", 10}, {"from_date", date}, {"to_date", date}},
                  counter_.token);
  EXPECT_EQ(history.data().at("total_bet_history"), 2) << "the placement and the claimed ticket, once each";
  const auto total = http().post("/api/counters/get_total_claim", nlohmann::json::object(), counter_.token);
  // The first placement's 20 on 128 wins as well but is not claimed, so the total is 10 x 140 =
  // 1400.
  EXPECT_EQ(total.data().at("total_claim"), 1400) << "the win paid once";
}

TEST_F(RequestKeys, AKeyUsedForAnotherRequestIsRefusedAndMovesNothing) {
  const std::string key = "b7a4c0de-1111-4222-8333-444455556666";
  ASSERT_TRUE(act(counter_, "bidPlaced/", placement(counter_, {{"5", 10}}), key).body.at("success").get<bool>());
  const auto balance = balance_of(counter_);
  const struct {
    const char* what;
    std::string path;
    // Plain values suffice here, as none of these requests needs anything prepared on the server.
    nlohmann::json body;
  } others[] = {
      {"other bets", "bidPlaced/", placement(counter_, {{"5", 20}})},
      {"the same bets with one more field", "bidPlaced/",
       [&] {
         // The bets and the amount equal the first request's; the extra empty field alone must
         // make it a different request.
         auto body = placement(counter_, {{"5", 10}});
         body["sub_user"] = "";
         return body;
       }()},
      {"another action", "sendTransferPoint", transfer("admin", 10)},
  };
  for (const auto& other : others) {
    const auto refused = act(counter_, other.path, other.body, key);
    EXPECT_EQ(refused.status, 422) << other.what;
    EXPECT_EQ(refused.message(), "This request key was already used for a different request.") << other.what;
    EXPECT_FALSE(refused.body.at("success").get<bool>()) << other.what;
  }
  EXPECT_DOUBLE_EQ(balance_of(counter_), balance);
}

TEST_F(RequestKeys, ARefusalIsNotKeptSoItsRepeatIsEvaluatedAgain) {
  const std::string key = "c0ffee00-aaaa-4bbb-8ccc-dddddddddddd";
  // 1500 is more than the 1000 the counter holds, so the first try is refused.
  const auto body = transfer("admin", 1500);
  const auto refused = act(counter_, "sendTransferPoint", body, key);
  EXPECT_EQ(refused.status, 422);
  admin("/admin/balance", {{"username", "pune1"}, {"type", "credit"}, {"amount", 1000}});

  const auto carried_out = act(counter_, "sendTransferPoint", body, key);
  EXPECT_EQ(carried_out.status, 200) << carried_out.text;
  // 1000 + 1000 credited - 1500 = 500.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 500);
  // With 500 left, a new evaluation of 1500 could not succeed, so the equal text shows that the
  // kept answer was given.
  EXPECT_EQ(act(counter_, "sendTransferPoint", body, key).text, carried_out.text);
  EXPECT_DOUBLE_EQ(balance_of(counter_), 500);
}

TEST_F(RequestKeys, EachCounterHasKeysOfItsOwn) {
  const auto other = add_counter("pune2", 1000);
  const std::string key = "12345678";  // the shortest key there is
  const auto mine = act(counter_, "bidPlaced/", placement(counter_, {{"5", 10}}), key);
  const auto theirs = act(other, "bidPlaced/", placement(other, {{"5", 10}}), key);
  ASSERT_TRUE(mine.body.at("success").get<bool>()) << mine.text;
  ASSERT_TRUE(theirs.body.at("success").get<bool>()) << theirs.text;
  // The second counter got a ticket of its own, not the first counter's answer.
  EXPECT_NE(mine.data().at("ticket_id"), theirs.data().at("ticket_id"));
  EXPECT_EQ(act(other, "bidPlaced/", placement(other, {{"5", 10}}), key).text, theirs.text);
  EXPECT_DOUBLE_EQ(balance_of(counter_), 990);
  EXPECT_DOUBLE_EQ(balance_of(other), 990);

  // Parentheses are needed: with braces this would be a string of two characters, not 64.
  const std::string longest(64, 'k');
  // Written out because transfer() fills in the id and name of counter_, not of the other counter.
  const auto transferred =
      act(other, "sendTransferPoint", {{"user_id", std::to_string(other.id)}, {"transferTo", "admin"}, {"amount", 5}},
          longest);
  EXPECT_EQ(transferred.status, 200) << transferred.text;
}

TEST_F(RequestKeys, KeysOutliveARestart) {
  const std::string key = "d1e2f3a4-5b6c-4d7e-8f90-a1b2c3d4e5f6";
  const auto body = placement(counter_, {{"128", 50}});
  const auto first = act(counter_, "bidPlaced/", body, key);
  ASSERT_TRUE(first.body.at("success").get<bool>()) << first.text;

  // The new server can know the key only from the store. The old bearer token is used again too,
  // so the session must also outlast the restart.
  stop_server();
  start_server();
  EXPECT_EQ(act(counter_, "bidPlaced/", body, key).text, first.text);
  // 1000 - 50 = 950; a second placement would leave 900.
  EXPECT_DOUBLE_EQ(balance_of(counter_), 950);
}

}  // namespace
}  // namespace vantoria::testing
