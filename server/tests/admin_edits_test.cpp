// The back office's edits, through the real server: disabled counters,
// reset passwords, closed days, the days a draw is held, bet locks.
#include <gtest/gtest.h>

#include "domain/calendar.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Changes counters, markets and draws as the admin and checks what a logged-in counter can still
// do. Each test compares a counter's request before and after an edit, so a refusal can be put
// down to that edit. Bets are refused inside a normal reply, with status "failed" in its data,
// while admin and login calls are refused by HTTP status. Most checks need the market, the draw
// and the counter with 1000 points that SetUp creates.
class AdminEdits : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    market_ = add_market("Vantoria", 0, true);
    draw_ = add_draw(market_, -300, 600);
    counter_ = add_counter("thane1", 1000);
  }

  // Returns the raw reply, for edits that should be refused.
  HttpReply post_admin(const std::string& path, const nlohmann::json& body) {
    return http().post(path, body, kAdminToken);
  }

  // Asks as the given counter, so it shows the draws a counter sees and not the admin's list.
  HttpReply game_list(const CounterLogin& counter) {
    return http().get("/api/counters/getGameList/" + std::to_string(market_), nlohmann::json::object(), counter.token);
  }

  std::string tomorrow() { return format_date(*parse_date(today()) + 1); }

  std::int64_t market_ = 0, draw_ = 0;
  CounterLogin counter_;
};

TEST_F(AdminEdits, DisabledCounterIsLoggedOutAndCannotLogInUntilEnabled) {
  admin("/admin/counter/disable", {{"username", "thane1"}, {"disabled", true}});
  // The token was valid until the edit, so disabling also ends sessions already open.
  EXPECT_EQ(http().post("/api/counters/get_balance", {{"user_id", counter_.id}}, counter_.token).status, 401);
  // The password is right: 403 tells a disabled counter from the 401 of a wrong password.
  const auto refused = http().post("/api/counters/login", {{"username", "thane1"}, {"password", kCounterPassword}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_NE(refused.message().find("disabled"), std::string::npos) << refused.message();
  // Part of the name is enough for the search.
  const auto listed = http().get("/admin/list/counters", {{"search", "thane"}}, kAdminToken);
  EXPECT_EQ(listed.data().at("rows").at(0).at("disabled"), true);

  admin("/admin/counter/disable", {{"username", "thane1"}, {"disabled", false}});
  const auto again = login("thane1", kCounterPassword);
  // Being disabled did not touch the points.
  EXPECT_EQ(balance_of(again), 1000);
  EXPECT_EQ(post_admin("/admin/counter/disable", {{"username", "nobody"}, {"disabled", true}}).status, 404);
}

TEST_F(AdminEdits, ResetPasswordEndsEverySession) {
  // A second session next to counter_'s, so the loop can show that both end and not just the
  // latest.
  const auto second = login("thane1", kCounterPassword);
  admin("/admin/counter/password", {{"username", "thane1"}, {"password", "new pass 42"}});
  for (const std::string& token : {counter_.token, second.token})
    EXPECT_EQ(http().post("/api/counters/get_balance", {{"user_id", counter_.id}}, token).status, 401);
  // The old password is now simply wrong, hence 401 and not 403.
  EXPECT_EQ(http().post("/api/counters/login", {{"username", "thane1"}, {"password", kCounterPassword}}).status, 401);
  EXPECT_EQ(balance_of(login("thane1", "new pass 42")), 1000);
}

TEST_F(AdminEdits, ClosedDayTakesNoBetsAndListsNoDraws) {
  admin("/admin/market/close_day", {{"market_id", market_}, {"date", today()}, {"closed", true}});
  const auto refused = place(counter_, market_, {draw_}, {{"5", 10}});
  EXPECT_EQ(refused.data().at("status"), "failed");
  EXPECT_NE(refused.data().at("msg").get<std::string>().find("closed today"), std::string::npos);
  EXPECT_TRUE(game_list(counter_).data().at("getGameList").empty());
  const auto markets = http().get("/admin/list/markets", nlohmann::json::object(), kAdminToken);
  EXPECT_EQ(markets.data().at("rows").at(0).at("closed_today"), true);
  const auto draws = http().get("/admin/list/draws", {{"market_id", market_}}, kAdminToken);
  EXPECT_EQ(draws.data().at("rows").at(0).at("status"), "closed");

  admin("/admin/market/close_day", {{"market_id", market_}, {"date", today()}, {"closed", false}});
  // The same bet as before goes through, so only the closing had stopped it.
  EXPECT_EQ(place(counter_, market_, {draw_}, {{"5", 10}}).data().at("status"), "success");
  // A day already over cannot be closed any more.
  const auto past = format_date(*parse_date(today()) - 1);
  EXPECT_EQ(post_admin("/admin/market/close_day", {{"market_id", market_}, {"date", past}, {"closed", true}}).status,
            422);
}

// A draw added from tomorrow is not today's; one removed from a day on
// keeps the days before, and cannot be removed from a day it has tickets.
TEST_F(AdminEdits, DrawsAreHeldFromAndUntilTheirDays) {
  // Created today but held from tomorrow; its id is what the lists below are searched for.
  const auto later =
      admin("/admin/games",
            {{"market_id", market_}, {"round_start", "23:00:00"}, {"round_end", "23:30:00"}, {"from_date", tomorrow()}})
          .at("game_id");
  const auto todays = game_list(counter_);
  for (const auto& draw : todays.data().at("getGameList")) EXPECT_NE(draw.at("game_id"), later);
  const auto tomorrows = http().get("/admin/list/draws", {{"market_id", market_}, {"date", tomorrow()}}, kAdminToken);
  // The draw from SetUp and the new one.
  EXPECT_EQ(tomorrows.data().at("total"), 2);
  // Knowing the id is not enough: today's bets cannot name a draw that starts tomorrow.
  EXPECT_EQ(place(counter_, market_, {later.get<std::int64_t>()}, {{"5", 10}}).data().at("status"), "failed");

  // This ticket is what makes the removal from today fail; removal from tomorrow leaves its day
  // alone and is allowed.
  ASSERT_EQ(place(counter_, market_, {draw_}, {{"5", 10}}).data().at("status"), "success");
  EXPECT_EQ(post_admin("/admin/draw/remove", {{"game_id", draw_}, {"from_date", today()}}).status, 409);
  admin("/admin/draw/remove", {{"game_id", draw_}, {"from_date", tomorrow()}});
  const auto listed = http().get("/admin/list/draws", {{"market_id", market_}, {"date", tomorrow()}}, kAdminToken);
  // Only the new draw is left for tomorrow. ASSERT, as the next line reads row 0.
  ASSERT_EQ(listed.data().at("total"), 1);
  EXPECT_EQ(listed.data().at("rows").at(0).at("game_id"), later);
  EXPECT_EQ(game_list(counter_).data().at("getGameList").size(), 1u) << "today keeps the removed draw";
}

TEST_F(AdminEdits, BetLockChangeClosesADrawSooner) {
  // Shows that the draw takes bets under the old lock; the identical bet fails once the lock is
  // 15.
  ASSERT_EQ(place(counter_, market_, {draw_}, {{"5", 10}}).data().at("status"), "success");
  admin("/admin/market/bet_lock", {{"market_id", market_}, {"bet_lock_time", 15}});
  EXPECT_EQ(place(counter_, market_, {draw_}, {{"5", 10}}).data().at("status"), "failed");
  EXPECT_EQ(post_admin("/admin/market/bet_lock", {{"market_id", 999}, {"bet_lock_time", 5}}).status, 404);
  // A negative lock is an invalid value and gets 400, unlike the 404 for an unknown market.
  EXPECT_EQ(post_admin("/admin/market/bet_lock", {{"market_id", market_}, {"bet_lock_time", -1}}).status, 400);
}

}  // namespace
}  // namespace vantoria::testing
