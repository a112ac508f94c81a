// The operator's reports over a small day of play, each held to the ledger
// (the sums of its entries, read from the store) and to the claims.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "store/store.hpp"
#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Plays a small day through the HTTP endpoints and compares the admin reports with sums taken
// straight from the ledger and with amounts worked out by hand. SetUp sells six tickets over three
// draws, declares the three results and claims five tickets, leaving one winner unpaid. That order
// is required: bets come before results, and results before claims can pay. report() fetches rows,
// column_sum() adds up a column and ledger_sum() reads the same money from the database, so a
// report that loses or doubles a ticket shows up as a difference.
class AdminReports : public ServerFixture {
 protected:
  // Two counters on two markets; tickets on one and on several draws, one
  // of a mobile user; every draw declared; all claimed but one winner.
  void SetUp() override {
    ServerFixture::SetUp();
    const auto day_market = add_market("Day Market", 1, true);
    night_market_ = add_market("Night Market", 1);
    const auto night_market = night_market_;
    // The three draws have begun and end 20, 30 and 40 minutes from now, so they all still take
    // bets while the tickets are sold.
    const auto morning = add_draw(day_market, -600, 1200);
    noon_ = add_draw(day_market, -600, 1800);
    const auto noon = noon_;
    const auto night = add_draw(night_market, -600, 2400);
    first_ = add_counter("thane1", 5000);
    second_ = add_counter("pune1", 5000);
    // A fatal failure in SetUp makes the test framework skip the test body, so no report is
    // checked against a half-built day.
    ASSERT_EQ(http()
                  .post("/api/counters/addUser",
                        {{"username", "ravi"},
                         {"name", "Ravi"},
                         {"password", "pw"},
                         {"reffered_by", "pune1"},
                         {"initialBalance", 200}},
                        second_.token)
                  .status,
              200);
    date_ = today();

    // A stake is charged once per draw: 10 + 3 + 2.5 = 15.5 on two draws costs 31.
    claimed_.push_back(placed(first_, day_market, {morning, noon}, {{"1", 10}, {"10", 3}, {"128", 2.5}}));
    claimed_.push_back(placed(first_, night_market, {night}, {{"4", 7.5}, {"45", 1}}));
    claimed_.push_back(placed(second_, day_market, {morning}, {{"0", 20}, {"370", 1}}));
    claimed_.push_back(placed(second_, day_market, {noon, morning}, {{"3", 33.3}}));
    // The single 4 comes up in the night draw's opening 130, so this ticket wins 2 x 9 = 18; its
    // jodi 17 loses against 48.
    unclaimed_winner_ = placed(second_, night_market, {night}, {{"4", 2}, {"17", 1}});
    const auto mobile_ticket =
        admin("/admin/mobile_tickets",
              {{"username", "ravi"}, {"market_id", day_market}, {"game_ids", {noon}}, {"place", {{"1", 5}, {"13", 5}}}})
            .at("ticket_id")
            .get<std::int64_t>();
    claimed_.push_back(mobile_ticket);

    declare(morning, "128", "370");  // 1 and 0: jodi 10
    declare(noon, "139", "256");     // 3 and 3: jodi 33
    declare(night, "130", "567");    // 4 and 8: jodi 48
    // The first two tickets are thane1's. The others, the mobile user's included, are claimed by
    // pune1, because a counter can claim its own tickets and those of its users.
    for (const auto ticket : claimed_) {
      const auto& owner = ticket == claimed_[0] || ticket == claimed_[1] ? first_ : second_;
      const auto reply = http().post("/api/counters/claimBet",
                                     {{"user_id", std::to_string(owner.id)}, {"ticket_id", ticket}}, owner.token);
      ASSERT_EQ(reply.status, 200) << reply.message();
    }
  }

  std::int64_t placed(const CounterLogin& counter, std::int64_t market, const std::vector<std::int64_t>& draws,
                      const nlohmann::json& bets) {
    const auto reply = place(counter, market, draws, bets);
    // value() falls back to a default when a field is missing, so a refused sale is reported with
    // its whole reply and returns 0 instead of throwing.
    EXPECT_EQ(reply.data().value("status", ""), "success") << reply.data().dump();
    return reply.data().value("ticket_id", std::int64_t{0});
  }

  // Sum of the ledger's entries of a kind (in rupees), all accounts or one.
  double ledger_sum(const std::string& kind, const std::string& account = "", std::int64_t owner = 0) {
    // Opens its own Store on the server's database, so the sum does not pass through the reports
    // being checked.
    Store store(database_location());
    // An empty account switches the account filter off, and the owner is then ignored. SUM over no
    // rows is NULL, which COALESCE turns into 0.
    auto sum = store.db().prepare(
        "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE kind = ?1 AND (?2 = '' OR (account = ?2 AND account_id = "
        "?3))");
    sum.bind(kind, account, owner);
    sum.next_row();
    // The ledger counts in hundredths of a rupee.
    return static_cast<double>(sum.integer(0)) / 100;
  }

  // The query is taken by value so that a page size can be added. It must be large enough for all
  // rows to fit on one page, or the column sums would fall short.
  nlohmann::json report(const std::string& path, nlohmann::json query) {
    query["page_size"] = 100;
    const auto reply = http().get(path, query, kAdminToken);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.message();
    return reply.data();
  }

  static double column_sum(const nlohmann::json& rows, const char* column) {
    double sum = 0;
    for (const auto& row : rows) sum += row.at(column).get<double>();
    return sum;
  }

  CounterLogin first_, second_;
  std::string date_;
  // In order of sale; SetUp finds the owner of a ticket by its position here.
  std::vector<std::int64_t> claimed_;
  std::int64_t night_market_ = 0, noon_ = 0;
  std::int64_t unclaimed_winner_ = 0;
};

TEST_F(AdminReports, SalesAddUpToTheLedgerWhicheverWayGrouped) {
  // Stakes are booked as negative entries, hence the minus sign.
  const double sold = -ledger_sum("bet"), earned = ledger_sum("earned"), paid = ledger_sum("win");
  // Without a paid win the checks on wins would compare zero with zero.
  ASSERT_GT(paid, 0);
  for (const char* by : {"counter", "market", "day"}) {
    const auto data = report("/admin/reports/sales", {{"from", date_}, {"to", date_}, {"by", by}});
    const auto& rows = data.at("rows");
    // Sums of doubles such as 33.3 are not exact, so the comparison allows a tiny difference.
    EXPECT_NEAR(column_sum(rows, "sales"), sold, 1e-6) << by;
    EXPECT_NEAR(column_sum(rows, "commission"), earned, 1e-6) << by;
    EXPECT_NEAR(column_sum(rows, "wins_paid"), paid, 1e-6) << by;
    EXPECT_NEAR(column_sum(rows, "net"), sold - earned - paid, 1e-6) << by;
    // A ticket on two draws still counts as one ticket.
    EXPECT_EQ(column_sum(rows, "tickets"), 6) << by;
    EXPECT_EQ(data.at("total"), rows.size());
  }
  // Per counter: its own stakes and its mobile user's, its commission.
  const auto rows = report("/admin/reports/sales", {{"from", date_}, {"to", date_}, {"by", "counter"}}).at("rows");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    const auto& counter = row.at("counter") == "thane1" ? first_ : second_;
    EXPECT_NEAR(row.at("commission").get<double>(), ledger_sum("earned", "commission", counter.id), 1e-6);
    // The mobile user's stake is booked under the user's own account, not the counter's, so its 5
    // + 5 on one draw is added by hand.
    const double mobile = counter.id == second_.id ? 10 : 0;
    EXPECT_NEAR(row.at("sales").get<double>(), -ledger_sum("bet", "counter", counter.id) + mobile, 1e-6);
  }
  const auto day = report("/admin/reports/sales", {{"from", date_}, {"to", date_}, {"by", "day"}}).at("rows");
  EXPECT_EQ(day.at(0).at("day"), date_);
  const auto long_ago =
      report("/admin/reports/sales", {{"from", "2020-01-01"}, {"to", "2020-01-31"}, {"by", "market"}});
  // A range without sales gives no rows, not rows of zeros.
  EXPECT_EQ(long_ago.at("total"), 0);
}

TEST_F(AdminReports, SalesByHourAndProfitPerDrawAddUpToTheLedger) {
  const double sold = -ledger_sum("bet"), earned = ledger_sum("earned"), paid = ledger_sum("win");
  const auto hours = report("/admin/reports/sales_by_hour", {{"date", date_}}).at("rows");
  // Hours without sales are listed too.
  ASSERT_EQ(hours.size(), 24u);
  EXPECT_NEAR(column_sum(hours, "sales"), sold, 1e-6);

  const auto draws = report("/admin/reports/draw_profit", {{"from", date_}, {"to", date_}}).at("rows");
  // A ticket on several draws is split between them: the 33.3 on noon and morning adds 33.3 to
  // each, so the column still adds up to all that was sold.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_NEAR(column_sum(draws, "sales"), sold, 1e-6);
  EXPECT_NEAR(column_sum(draws, "commission"), earned, 1e-6);
  EXPECT_NEAR(column_sum(draws, "wins"), paid, 1e-6);
  EXPECT_NEAR(column_sum(draws, "profit"), sold - earned - paid, 1e-6);
  // The night draw alone: 8.5 and 3 staked, 7.5 x 9 won (the 3's win is not claimed yet).
  const auto night =
      report("/admin/reports/draw_profit", {{"from", date_}, {"to", date_}, {"market_id", night_market_}});
  ASSERT_EQ(night.at("rows").size(), 1u);
  // 11.5 and 67.5 have exact binary forms, so these two need no tolerance.
  EXPECT_EQ(night.at("rows").at(0).at("sales"), 11.5);
  EXPECT_EQ(night.at("rows").at(0).at("wins"), 67.5);
}

// The totals kept at each sale and win, as the reports read them, against
// the same totals counted afresh from the tickets.
TEST_F(AdminReports, KeptTotalsEqualACountFromTheTickets) {
  Store store(database_location());
  const DateRange day{date_, date_};
  // One lambda takes all four reports, so the readings before and after the recount are made in
  // the same way.
  const auto reports = [&] {
    return std::tuple(store.reports.sales(day, SalesGrouping::Counter), store.reports.sales(day, SalesGrouping::Market),
                      store.reports.sales(day, SalesGrouping::Day), store.reports.draw_profit(day, std::nullopt));
  };
  const auto kept = reports();
  // Keeps the final comparison from passing on empty reports.
  ASSERT_EQ(std::get<3>(kept).size(), 3u);
  {
    // The recount is committed and its block closed before the reports are read again.
    Transaction transaction(store.db());
    recount_report_totals(store.db());
    transaction.commit();
  }
  EXPECT_EQ(reports(), kept);
}

TEST_F(AdminReports, LiabilityIsWhatTheUnclaimedWinnerPaysWhenClaimed) {
  const auto owed = report("/admin/reports/liability", nlohmann::json::object());
  ASSERT_EQ(owed.at("rows").size(), 1u);
  // Refers into the copy fetched before the claim, so the promised amount can still be compared
  // after the ticket is paid.
  const auto& row = owed.at("rows").at(0);
  EXPECT_EQ(row.at("ticket_id"), unclaimed_winner_);
  EXPECT_EQ(row.at("counter"), "pune1");
  EXPECT_EQ(row.at("market"), "Night Market");
  EXPECT_EQ(row.at("round_date"), date_);

  const auto claim =
      http().post("/api/counters/claimBet", {{"user_id", std::to_string(second_.id)}, {"ticket_id", unclaimed_winner_}},
                  second_.token);
  EXPECT_EQ(row.at("win_amount"), claim.data().at("win_amount"));
  // Once paid, the ticket is owed no longer.
  EXPECT_EQ(report("/admin/reports/liability", nlohmann::json::object()).at("total"), 0);
}

TEST_F(AdminReports, ExposureCountsEveryTicketOnTheDrawAndItsCostliestResult) {
  // The noon draw is declared and its tickets claimed by now, yet their stakes still count here.
  const auto data = report("/admin/reports/exposure", {{"game_id", noon_}, {"round_date", date_}});
  // thane1's first ticket, pune1's second and the mobile user's.
  std::map<std::string, double> staked;
  for (const auto& row : data.at("rows")) staked[row.at("number")] = row.at("stakes").get<double>();
  // The 15 on "1" is thane1's 10 plus the mobile user's 5.
  EXPECT_EQ(staked, (std::map<std::string, double>{{"1", 15}, {"10", 3}, {"128", 2.5}, {"3", 33.3}, {"13", 5}}));
  // The costliest result opens with 128 (single 1) and closes on a 3:
  // the pane, both singles and the jodi 13 pay.
  EXPECT_NEAR(data.at("worst").at("pays").get<double>(), 2.5 * 140 + 15 * 9 + 33.3 * 9 + 5 * 90, 1e-6);
  // The four payments come to 350 + 135 + 299.7 + 450 = 1234.7. Closing on 0 instead would swap
  // the 299.7 and the 450 for the jodi 10, which pays 3 x 90 = 270.
  EXPECT_EQ(data.at("worst").at("result").at("triple"), "128");
  EXPECT_EQ(data.at("worst").at("result").at("jodi"), "13");
}

TEST_F(AdminReports, RefusesBadRangesAndPagesRows) {
  // The range needs both ends; this one has no "to".
  EXPECT_EQ(http().get("/admin/reports/sales", {{"from", date_}}, kAdminToken).status, 400);
  EXPECT_EQ(http().get("/admin/reports/sales", {{"from", "2026-02-01"}, {"to", "2026-01-01"}}, kAdminToken).status,
            400);
  // Sales by hour have a report of their own and are no grouping of this one.
  EXPECT_EQ(http().get("/admin/reports/sales", {{"from", date_}, {"to", date_}, {"by", "hour"}}, kAdminToken).status,
            400);
  EXPECT_EQ(http().get("/admin/reports/exposure", {{"game_id", 999}}, kAdminToken).status, 404);
  EXPECT_EQ(http().get("/admin/reports/liability", nlohmann::json::object(), first_.token).status, 401);

  const auto page = http().get("/admin/reports/draw_profit",
                               {{"from", date_}, {"to", date_}, {"page", 2}, {"page_size", 2}}, kAdminToken);
  ASSERT_EQ(page.status, 200);
  // The total counts all three draws, though page 2 at two a page carries one row.
  EXPECT_EQ(page.data().at("total"), 3);
  EXPECT_EQ(page.data().at("page"), 2);
  EXPECT_EQ(page.data().at("rows").size(), 1u);
}

}  // namespace
}  // namespace vantoria::testing
