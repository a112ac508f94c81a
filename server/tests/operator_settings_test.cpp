// The operator's settings: payout rates, commission rate and stake limits,
// as placement, claims and the exposure report apply them.
#include <gtest/gtest.h>

#include <algorithm>

#include "domain/costliest_result.hpp"
#include "store/store.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Every complete result, tried one by one.
Paise most_any_result_pays(const BetsMap& stakes, const PayoutRates& rates) {
  // Adding 1000 and dropping the first digit keeps the leading zeros: 7 becomes "1007" and then
  // "007". is_pane then keeps only the valid triples.
  std::vector<std::string> panes;
  for (int n = 0; n < 1000; ++n)
    if (const auto pane = std::to_string(1000 + n).substr(1); is_pane(pane)) panes.push_back(pane);
  // Starting from 0 gives the right answer for empty stakes, where no result pays anything.
  Paise most = 0;
  for (const auto& open : panes)
    for (const auto& close : panes)
      most = std::max(most, winnings_for_draw(stakes, *make_draw_result(open, close), rates));
  return most;
}

TEST(CostliestResult, PaysWhatTheCostliestOfAllResultsPays) {
  // Only two rates are changed and the others keep their defaults, so the costliest result may
  // shift between kinds of bet.
  PayoutRates odd_rates;
  odd_rates.of(BetKind::Jodi) = 9'550;
  odd_rates.of(BetKind::Digit) = 1'000;
  const BetsMap cases[] = {
      {},
      {{"7", 1000}},
      {{"7", 1000}, {"70", 100}, {"340", 500}},                           // a single, its jodi, a pane of single 7
      {{"1", 2000}, {"2", 2000}, {"12", 50}, {"21", 5000}, {"777", 10}},  // the jodi outweighs the singles
      {{"128", 300}, {"137", 300}, {"0", 700}, {"55", 900}, {"556", 40}, {"000", 25}},
  };
  for (const auto& stakes : cases)
    for (const auto& rates : {PayoutRates{}, odd_rates}) {
      // The amounts are compared and not the results, because several results can tie for the
      // highest payout. Empty stakes must still give a complete result, one that pays 0.
      const auto worst = costliest_result(stakes, rates);
      EXPECT_TRUE(worst.complete());
      EXPECT_EQ(winnings_for_draw(stakes, worst, rates), most_any_result_pays(stakes, rates))
          << "with " << stakes.size() << " numbers, worst " << worst.triple << "/" << worst.triple2;
    }
}

class OperatorSettings : public ServerFixture {
 protected:
  // The base class is set up first, since adding markets, draws and counters needs its server.
  // Both draws belong to one market so that one ticket can span them, and 5000 is more than any
  // test here stakes, so a refusal comes from a limit and not from a short balance.
  void SetUp() override {
    ServerFixture::SetUp();
    market_ = add_market("Kalyan Evening", 1, true);
    draw_ = add_draw(market_, -300, 1800);
    other_draw_ = add_draw(market_, -300, 2400);
    first_ = add_counter("thane1", 5000);
    second_ = add_counter("pune1", 5000);
  }

  nlohmann::json settings() {
    const auto reply = http().get("/admin/settings", nlohmann::json::object(), kAdminToken);
    EXPECT_EQ(reply.status, 200) << reply.message();
    return reply.data();
  }

  nlohmann::json claim(const CounterLogin& counter, std::int64_t ticket_id) {
    const auto reply = http().post("/api/counters/claimBet",
                                   {{"user_id", std::to_string(counter.id)}, {"ticket_id", ticket_id}}, counter.token);
    EXPECT_EQ(reply.status, 200) << reply.message();
    return reply.data();
  }

  // Places a ticket that must be accepted; its number.
  std::int64_t placed(const CounterLogin& counter, const std::vector<std::int64_t>& draws, const nlohmann::json& bets) {
    // The HTTP status is 200 for a refused ticket as well; only the status inside the data tells
    // the two apart, so both are checked.
    const auto reply = place(counter, market_, draws, bets);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.data().value("status", ""), "success") << reply.data().dump();
    return reply.data().value("ticket_id", std::int64_t{0});
  }

  // The reason a placement was refused ("" when it was accepted).
  std::string refusal_of(const CounterLogin& counter, const std::vector<std::int64_t>& draws,
                         const nlohmann::json& bets) {
    const auto reply = place(counter, market_, draws, bets);
    EXPECT_EQ(reply.status, 200);
    // A refusal without a message gives "?", so it can never pass for an accepted ticket. When the
    // ticket is accepted it stays placed, and its stakes count in whatever the test does next.
    return reply.data().value("status", "") == "failed" ? reply.data().value("msg", "?") : "";
  }

  std::vector<double> commissions_earned(const CounterLogin& counter) {
    const auto date = today();
    const auto reply =
        http().post("/api/counters/getCommissionHistory",
                    {{"page", 1}, {"length", 10}, {"from_date", date}, {"to_date", date}}, counter.token);
    std::vector<double> earned;
    // One amount per ticket, in the order the server lists them, from a first page of at most ten
    // rows for today.
    for (const auto& row : reply.data().at("commission_history")) earned.push_back(row.at("amount").get<double>());
    return earned;
  }

  nlohmann::json exposure() {
    const auto reply =
        http().get("/admin/reports/exposure", {{"game_id", draw_}, {"round_date", today()}}, kAdminToken);
    EXPECT_EQ(reply.status, 200) << reply.message();
    return reply.data();
  }

  std::int64_t market_ = 0, draw_ = 0, other_draw_ = 0;
  CounterLogin first_, second_;
};

TEST_F(OperatorSettings, DefaultsAreTheStandardTermsAndPayAsBefore) {
  EXPECT_EQ(settings(), nlohmann::json::parse(R"({
    "payout_rates": {"digit": 9, "jodi": 90, "single_pane": 140, "double_pane": 280, "triple_pane": 700},
    "commission_rate_bp": 500, "max_stake_per_ticket": null, "max_stake_per_number_per_draw": null})"));

  // The stakes add up to 33, and 500 basis points of that is 1.65. The bets on 113 and 777 lose,
  // but they still earn commission.
  const auto ticket = placed(first_, {draw_}, {{"1", 10}, {"10", 10}, {"128", 10}, {"113", 2}, {"777", 1}});
  // 1+2+8 is 11, which gives single 1; 3+7+0 is 10, which gives single 0. The ticket wins on "1",
  // "10" and "128": 90 + 900 + 1400 = 2390.
  declare(draw_, "128", "370");  // singles 1 and 0, jodi 10
  EXPECT_EQ(claim(first_, ticket).at("win_amount"), 10 * 9 + 10 * 90 + 10 * 140);
  EXPECT_EQ(commissions_earned(first_), std::vector<double>{1.65}) << "5 % of 33";
}

TEST_F(OperatorSettings, APayoutRateChangeMovesTheExposureAndTheClaim) {
  const auto ticket = placed(first_, {draw_}, {{"1", 10}, {"10", 10}});
  const auto before = exposure();
  EXPECT_EQ(before.at("rows"), nlohmann::json::parse(R"([
    {"bet_kind": "digit", "number": "1", "stakes": 10, "pays_if_drawn": 90},
    {"bet_kind": "jodi", "number": "10", "stakes": 10, "pays_if_drawn": 900}])"));
  // A result whose jodi is 10 opens on single 1, so both bets win together and the worst case is
  // their sum, 990.
  EXPECT_EQ(before.at("worst").at("pays"), 90 + 900);
  EXPECT_EQ(before.at("worst").at("result").at("jodi"), "10");

  // Only the jodi rate is sent. The ticket is already placed, and the exposure and the later claim
  // both use the new rate: 10 * 95.5 = 955 in place of 900.
  admin("/admin/settings", {{"payout_rates", {{"jodi", 95.5}}}});
  const auto after = exposure();
  EXPECT_EQ(after.at("rows").at(1).at("pays_if_drawn"), 955);
  EXPECT_EQ(after.at("worst").at("pays"), 90 + 955);
  EXPECT_EQ(settings().at("payout_rates").at("digit"), 9) << "the other rates stay";

  declare(draw_, "128", "370");
  EXPECT_EQ(claim(first_, ticket).at("win_amount"), 10 * 9 + 10 * 95.5);
}

TEST_F(OperatorSettings, ACommissionRateChangeAppliesToNewTicketsAndNotToOwnRates) {
  placed(first_, {draw_}, {{"5", 100}});
  admin("/admin/settings", {{"commission_rate_bp", 1000}});
  placed(first_, {draw_}, {{"5", 100}});
  // Commission is fixed when the ticket is placed: the first ticket keeps 5 % of 100, and only the
  // second gets 10 %.
  EXPECT_EQ(commissions_earned(first_), (std::vector<double>{10, 5})) << "newest first";

  {  // A counter with a rate of its own keeps it.
    Store store(database_location());
    // The rate is written straight to the database: 200 basis points, so 2 on a stake of 100,
    // although the general rate is 1000 by now.
    store.db().prepare("UPDATE counters SET commission_rate_bp = 200 WHERE id = ?1").bind(second_.id).run();
  }
  placed(second_, {draw_}, {{"5", 100}});
  EXPECT_EQ(commissions_earned(second_), std::vector<double>{2});
}

TEST_F(OperatorSettings, RefusesSettingsOutOfBounds) {
  // Each body breaks one rule. A commission of 10000 basis points would be the whole stake, so
  // 10001 is the first value above it. A limit of 0 is refused; no limit is written as null.
  const std::pair<const char*, nlohmann::json> cases[] = {
      {"a zero rate", {{"payout_rates", {{"digit", 0}}}}},
      {"a negative rate", {{"payout_rates", {{"jodi", -90}}}}},
      {"three decimals", {{"payout_rates", {{"jodi", 90.125}}}}},
      {"an unknown bet kind", {{"payout_rates", {{"motor", 100}}}}},
      {"rates not an object", {{"payout_rates", 9}}},
      {"no commission", {{"commission_rate_bp", 0}}},
      {"commission above the stake", {{"commission_rate_bp", 10001}}},
      {"a zero limit", {{"max_stake_per_ticket", 0}}},
      {"a negative limit", {{"max_stake_per_number_per_draw", -5}}},
  };
  const auto unchanged = settings();
  for (const auto& [what, body] : cases)
    EXPECT_EQ(http().post("/admin/settings", body, kAdminToken).status, 400) << what;
  // Comparing the whole settings shows that a refused body leaves nothing half applied.
  EXPECT_EQ(settings(), unchanged);
  // The body itself is valid, so the 401 can only come from the token.
  EXPECT_EQ(http().post("/admin/settings", {{"commission_rate_bp", 100}}, first_.token).status, 401)
      << "a counter's token is no admin's";
}

TEST_F(OperatorSettings, TicketLimitAcceptsTheLimitAndRefusesAPaisaMore) {
  admin("/admin/settings", {{"max_stake_per_ticket", 50}});
  // The limit covers the ticket over all its draws: (20 + 5) * 2 is exactly 50, which is still
  // allowed.
  placed(first_, {draw_, other_draw_}, {{"5", 20}, {"6", 5}});  // 25 on each of two draws
  const auto balance = balance_of(first_);
  const auto refused = refusal_of(first_, {draw_}, {{"5", 50.1}});
  EXPECT_NE(refused.find("limit of Rs. 50"), std::string::npos) << refused;
  EXPECT_EQ(balance_of(first_), balance) << "nothing is charged";

  // Null lifts the limit, and the very stake that was refused above now goes through.
  admin("/admin/settings", {{"max_stake_per_ticket", nullptr}});
  placed(first_, {draw_}, {{"5", 50.1}});
}

TEST_F(OperatorSettings, NumberLimitSumsEveryCounterOnTheDraw) {
  // These stakes must be found when the limit is switched on: 60 on "5" leaves room for 40, and
  // 100 on "6" leaves none.
  placed(first_, {draw_}, {{"5", 60}, {"6", 100}});  // before the limit: counted when it comes on
  admin("/admin/settings", {{"max_stake_per_number_per_draw", 100}});
  const auto balance = balance_of(second_);
  // On draw_ the sum would be 60 + 40.1 = 100.1. The other draw, listed first, has room, yet the
  // ticket must be refused whole.
  const auto refused = refusal_of(second_, {other_draw_, draw_}, {{"5", 40.1}});
  EXPECT_NE(refused.find("stakes on 5 "), std::string::npos) << refused;
  EXPECT_NE(refused.find("limit of Rs. 100"), std::string::npos) << refused;
  EXPECT_EQ(balance_of(second_), balance) << "nothing is charged, on neither draw";

  placed(second_, {draw_}, {{"5", 40}});         // exactly the limit
  // A full 100 fits here only because the refused ticket above left no 40.1 behind on this draw.
  placed(second_, {other_draw_}, {{"5", 100}});  // another draw has its own
  EXPECT_NE(refusal_of(first_, {draw_}, {{"5", 0.1}}), "");
  EXPECT_NE(refusal_of(second_, {draw_}, {{"6", 0.1}}), "");
  // This fills "7" to the limit, so that the mobile user's 0.1 below is too much.
  placed(second_, {draw_}, {{"7", 100}});

  // A mobile user's ticket counts alike, refused with 422.
  ASSERT_EQ(http()
                .post("/api/counters/addUser",
                      {{"username", "ravi"},
                       {"name", "Ravi"},
                       {"password", "pw"},
                       {"reffered_by", "pune1"},
                       {"initialBalance", 100}},
                      second_.token)
                .status,
            200);
  const auto mobile = http().post(
      "/admin/mobile_tickets",
      {{"username", "ravi"}, {"market_id", market_}, {"game_ids", {draw_}}, {"place", {{"7", 0.1}}}}, kAdminToken);
  EXPECT_EQ(mobile.status, 422);
  EXPECT_NE(mobile.message().find("stakes on 7 "), std::string::npos) << mobile.message();
}

TEST_F(OperatorSettings, RefundedStakesLeaveTheNumberLimit) {
  admin("/admin/settings", {{"max_stake_per_number_per_draw", 100}});
  // A failed ASSERT leaves only this lambda, so the test would carry on after a refund that went
  // wrong.
  const auto refund = [&](const char* path, nlohmann::json body) {
    ASSERT_EQ(http().post(path, body, kAdminToken).status, 200) << path;
  };
  // A voided ticket's stakes come off every draw it was on.
  const auto voided = placed(first_, {draw_, other_draw_}, {{"5", 100}});
  EXPECT_NE(refusal_of(second_, {draw_}, {{"5", 1}}), "");
  refund("/admin/ticket/void", {{"ticket_id", voided}, {"request_key", "void-limit-0001"}});
  // With the voided 100 gone there is room again, and 60 now stand on draw_.
  placed(second_, {draw_}, {{"5", 60}});

  // A draw cancelled refunds a ticket on it whole: its stakes on the other
  // draw come off too.
  placed(first_, {draw_, other_draw_}, {{"5", 40}});
  EXPECT_NE(refusal_of(second_, {draw_}, {{"5", 1}}), "");
  refund("/admin/draw/cancel", {{"game_id", other_draw_}, {"round_date", today()}, {"request_key", "cancel-limit-01"}});
  // The cancelled draw took its ticket's 40 off draw_ too, so 60 + 20 = 80 stand here.
  placed(second_, {draw_}, {{"5", 20}});

  // Counted afresh when the limit comes on again, the refunded tickets stay out.
  admin("/admin/settings", {{"max_stake_per_number_per_draw", nullptr}});
  admin("/admin/settings", {{"max_stake_per_number_per_draw", 100}});
  // The fresh count must find 80, leaving room for exactly 20. Had the voided 100 or the refunded
  // 40 been counted, this ticket would be refused; had the 80 been missed, the next one would be
  // accepted.
  placed(first_, {draw_}, {{"5", 20}});
  EXPECT_NE(refusal_of(second_, {draw_}, {{"5", 1}}), "");
}

}  // namespace
}  // namespace vantoria::testing
