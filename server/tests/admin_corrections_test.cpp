// Corrected results, cancelled draws and voided tickets, through the real
// server: what each gives back, that it is applied once, and what it
// refuses afterwards.
#include <gtest/gtest.h>

#include "domain/calendar.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Places bets as two counters on one shared draw, then corrects, cancels or voids as the admin and
// follows the money. ticket() and claim() act for a counter, post_admin() for the back office.
// Balances start at 1000 and 500, so each expected figure is a start less stakes plus refunds.
// Order matters in the tests: a bet has to come before its result, and a claim after it.
class AdminCorrections : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    market_ = add_market("Vantoria", 0, true);
    draw_ = add_draw(market_, -300, 600);
    first_ = add_counter("thane1", 1000);
    second_ = add_counter("pune2", 500);
  }

  // Returns the new ticket's id for claims and voids; a bet that is not taken fails the test here.
  std::int64_t ticket(const CounterLogin& counter, const nlohmann::json& bets) {
    const auto reply = place(counter, market_, {draw_}, bets);
    EXPECT_EQ(reply.data().at("status"), "success") << reply.text;
    return reply.data().at("ticket_id").get<std::int64_t>();
  }

  // Gives the whole body and not just its data, because a refused claim is recognised by success
  // being false.
  nlohmann::json claim(const CounterLogin& counter, std::int64_t ticket_id) {
    return http()
        .post("/api/counters/claimBet", {{"user_id", counter.id}, {"ticket_id", ticket_id}}, counter.token)
        .body;
  }

  // Hands back the reply as it came, for calls whose refusal status is what is tested.
  HttpReply post_admin(const std::string& path, const nlohmann::json& body) {
    return http().post(path, body, kAdminToken);
  }

  std::int64_t market_ = 0, draw_ = 0;
  CounterLogin first_, second_;
};

TEST_F(AdminCorrections, CorrectedResultIsTheOneClaimsPay) {
  const auto on_corrected = ticket(first_, {{"569", 10}});  // the corrected open pane: 10 x 140
  // Under this first result the ticket on 569 does not win, so the payment at the end can come
  // only from the correction.
  declare(draw_, "128", "370");
  const auto corrected = admin("/admin/results/correct",
                               {{"game_id", draw_}, {"round_date", today()}, {"triple", "569"}, {"triple2", "370"}});
  EXPECT_EQ(corrected.at("result").at("triple"), "569");
  const auto results = http().get("/admin/list/results", {{"market_id", market_}}, kAdminToken);
  EXPECT_EQ(results.data().at("rows").at(0).at("triple"), "569");
  EXPECT_EQ(claim(first_, on_corrected).at("data").at("win_amount"), 1400);
}

TEST_F(AdminCorrections, ResultWithAPaidWinCannotBeCorrected) {
  const auto winner = ticket(first_, {{"128", 10}});
  declare(draw_, "128", "370");
  // Paying the win is what blocks the correction, so it must have happened before the next call.
  ASSERT_EQ(claim(first_, winner).at("data").at("win_amount"), 1400);
  const auto refused = post_admin("/admin/results/correct",
                                  {{"game_id", draw_}, {"round_date", today()}, {"triple", "569"}, {"triple2", "370"}});
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.message(), "A win on this result has been paid");
  // A draw that never had a result has nothing to correct.
  const auto undeclared = add_draw(market_, -200, 700);
  EXPECT_EQ(post_admin("/admin/results/correct", {{"game_id", undeclared}, {"round_date", today()}, {"triple", "128"}})
                .status,
            404);
}

// Every stake is refunded exactly once, in one go; the draw then takes
// neither bets nor a result.
TEST_F(AdminCorrections, CancelledDrawRefundsEveryStakeOnce) {
  ticket(first_, {{"5", 10}, {"128", 20}});
  ticket(first_, {{"7", 30}});
  const auto seconds = ticket(second_, {{"5", 40}});
  // 1000 less 30 on the first ticket and 30 on the second.
  ASSERT_EQ(balance_of(first_), 940);
  const nlohmann::json cancel{{"game_id", draw_}, {"round_date", today()}, {"request_key", "cancel-draw-0001"}};
  const auto first_reply = post_admin("/admin/draw/cancel", cancel);
  ASSERT_EQ(first_reply.status, 200) << first_reply.text;
  EXPECT_EQ(first_reply.data().at("tickets"), 3);
  // 60 from the first counter and 40 from the other, over three tickets.
  EXPECT_EQ(first_reply.data().at("amount"), 100);
  EXPECT_EQ(balance_of(first_), 1000);
  EXPECT_EQ(balance_of(second_), 500);

  // The same request key brings back the stored reply and refunds nothing more.
  const auto repeated = post_admin("/admin/draw/cancel", cancel);
  EXPECT_EQ(repeated.text, first_reply.text);
  EXPECT_EQ(balance_of(first_), 1000) << "applied once";
  // Without the key it counts as a new request, and the draw is already cancelled.
  EXPECT_EQ(post_admin("/admin/draw/cancel", {{"game_id", draw_}, {"round_date", today()}}).status, 409);

  const auto refused = place(first_, market_, {draw_}, {{"5", 10}});
  // The reason for a refused bet is in the reply's data, not in its top-level message.
  EXPECT_NE(refused.data().at("msg").get<std::string>().find("cancelled today"), std::string::npos);
  EXPECT_EQ(post_admin("/admin/results", {{"game_id", draw_}, {"triple", "128"}}).status, 422);
  const auto listed = http().get("/admin/list/tickets", {{"ticket_id", seconds}}, kAdminToken);
  EXPECT_EQ(listed.data().at("rows").at(0).at("status"), "refunded");
  // The stake was given back, so the ticket cannot be paid as well.
  EXPECT_EQ(claim(second_, seconds).at("success"), false);
  const auto draws = http().get("/admin/list/draws", {{"market_id", market_}}, kAdminToken);
  EXPECT_EQ(draws.data().at("rows").at(0).at("status"), "cancelled");
}

TEST_F(AdminCorrections, TicketIsVoidedOnlyBeforeItsResult) {
  const auto voided = ticket(first_, {{"5", 10}});
  const auto kept = ticket(first_, {{"7", 10}});
  const auto reply = post_admin("/admin/ticket/void", {{"ticket_id", voided}, {"request_key", "void-ticket-0001"}});
  ASSERT_EQ(reply.status, 200) << reply.text;
  // Two stakes of 10 leave 980, and the voided one comes back.
  EXPECT_EQ(balance_of(first_), 990);
  // Sent without the key, so it is a second void and not a replay.
  EXPECT_EQ(post_admin("/admin/ticket/void", {{"ticket_id", voided}}).status, 409);

  // Declared between the two voids: kept was as voidable as the first ticket until now.
  declare(draw_, "128");
  const auto refused = post_admin("/admin/ticket/void", {{"ticket_id", kept}});
  EXPECT_EQ(refused.status, 422);
  EXPECT_NE(refused.message().find("is declared"), std::string::npos) << refused.message();
  EXPECT_EQ(post_admin("/admin/ticket/void", {{"ticket_id", 123456789012}}).status, 404);
  // Neither the repeated void nor the late one changed the balance.
  EXPECT_EQ(balance_of(first_), 990);
}

TEST_F(AdminCorrections, ResultBeforeItsDrawEndsIsRefused) {
  // Adding to the parsed date instead of the text lets the calendar handle month and year ends.
  const auto tomorrow = format_date(*parse_date(today()) + 1);
  // Each date has its own reason: tomorrow's round is on a later day, while today's draw is still
  // running.
  for (const auto& [round_date, reason] : {std::pair(tomorrow, "day still to come"), std::pair(today(), "has ended")}) {
    const auto refused =
        post_admin("/admin/results", {{"game_id", draw_}, {"triple", "128"}, {"round_date", round_date}});
    EXPECT_EQ(refused.status, 422) << round_date;
    EXPECT_NE(refused.message().find(reason), std::string::npos) << refused.message();
  }
  declare(draw_, "128");  // at its end
}

}  // namespace
}  // namespace vantoria::testing
