// The back office's lists: filters and paging on a small world.
#include <gtest/gtest.h>

#include <map>

#include "support/server_fixture.hpp"

namespace vantoria::testing {
namespace {

// Exercises the admin list endpoints over HTTP on a world of two markets, three draws and three
// counters, checking totals, rows, filters and refusals. SetUp runs the base fixture first and
// then builds that world; tests add their own tickets, results or requests on top. Successful
// queries go through list(), which expects a 200, while refusals call http() directly so that
// their status can be checked.
class AdminLists : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    market_ = add_market("Vantoria", 0, true);
    other_market_ = add_market("Lotus Day", 0);
    past_draw_ = add_draw(market_, -1800, -900);
    // Offsets are seconds from now: -300 to 600 is a running draw that takes bets, while -1800 to
    // -900 has already ended.
    open_draw_ = add_draw(market_, -300, 600);
    lotus_draw_ = add_draw(other_market_, -1800, -900);
    thane_ = add_counter("thane1", 1000);
    pune_ = add_counter("pune2", 1000);
    // The capital T and the underscore matter to the search test: "THANE" has to find this name as
    // well as thane1, and "e_w" this one alone.
    add_counter("Thane_west", 10);
  }

  // A fatal ASSERT needs a void function, so a wrong status is just recorded here and the caller
  // goes on with whatever data came back.
  nlohmann::json list(const std::string& what, const nlohmann::json& query) {
    const auto reply = http().get("/admin/list/" + what, query, kAdminToken);
    EXPECT_EQ(reply.status, 200) << what << ": " << reply.text;
    return reply.data();
  }

  std::int64_t market_ = 0, other_market_ = 0, past_draw_ = 0, open_draw_ = 0, lotus_draw_ = 0;
  CounterLogin thane_, pune_;
};

TEST_F(AdminLists, CountersAreSearchedAndPaged) {
  // Any case; "_" is a letter to find, not a wildcard.
  const auto thanes = list("counters", {{"search", "THANE"}});
  EXPECT_EQ(thanes.at("total"), 2);
  EXPECT_EQ(list("counters", {{"search", "e_w"}}).at("total"), 1);
  // The match may sit anywhere in the name: "e1" is the tail of thane1.
  EXPECT_EQ(list("counters", {{"search", "e1"}}).at("total"), 1);

  // Three counters at two a page leave one row for page 2. It is thane1 because capitals sort
  // first in byte order: Thane_west, pune2, thane1.
  const auto second_page = list("counters", {{"page", 2}, {"page_size", 2}});
  EXPECT_EQ(second_page.at("total"), 3);
  EXPECT_EQ(second_page.at("page"), 2);
  EXPECT_EQ(second_page.at("page_size"), 2);
  ASSERT_EQ(second_page.at("rows").size(), 1u);
  const auto& row = second_page.at("rows").at(0);
  EXPECT_EQ(row.at("username"), "thane1") << "by user name";
  EXPECT_EQ(row.at("balance"), 1000);
  EXPECT_EQ(row.at("commission"), 0);
  EXPECT_TRUE(row.at("last_login").is_string()) << "recorded at login";
  // Having logged in does not by itself make a counter online.
  EXPECT_EQ(row.at("online"), false);
  EXPECT_EQ(row.at("disabled"), false);
  // An oversized page is refused, not silently cut down to the limit.
  EXPECT_EQ(http().get("/admin/list/counters", {{"page_size", 101}}, kAdminToken).status, 400);
  // A counter's token is valid for the counter's own calls but counts as no authorisation here.
  EXPECT_EQ(http().get("/admin/list/counters", nlohmann::json::object(), thane_.token).status, 401);
}

TEST_F(AdminLists, TicketsByNumberByCounterAndByDraw) {
  const auto first = place(thane_, market_, {open_draw_}, {{"5", 10}}).data().at("ticket_id");
  place(thane_, market_, {open_draw_}, {{"7", 20}});
  place(pune_, market_, {open_draw_}, {{"128", 5}});

  const auto by_number = list("tickets", {{"ticket_id", first}});
  ASSERT_EQ(by_number.at("total"), 1);
  const auto& row = by_number.at("rows").at(0);
  EXPECT_EQ(row.at("counter"), "thane1");
  EXPECT_EQ(row.at("username"), "thane1");
  EXPECT_EQ(row.at("market"), "Vantoria");
  EXPECT_EQ(row.at("amount"), 10);
  EXPECT_EQ(row.at("status"), "open");

  // One a page, each once (both were sold within the same second).
  const auto page_one = list("tickets", {{"username", "thane1"}, {"page_size", 1}});
  const auto page_two = list("tickets", {{"username", "thane1"}, {"page_size", 1}, {"page", 2}});
  EXPECT_EQ(page_two.at("total"), 2);
  ASSERT_EQ(page_two.at("rows").size(), 1u);
  // Sorting by sale time alone would leave equal times in no fixed order, so one ticket could show
  // up on both pages and the other on neither.
  EXPECT_NE(page_one.at("rows").at(0).at("ticket_id"), page_two.at("rows").at(0).at("ticket_id"));
  // Draws repeat daily under the same id, so a draw is named by its id and its day together.
  EXPECT_EQ(list("tickets", {{"game_id", open_draw_}, {"round_date", today()}}).at("total"), 3);
  EXPECT_EQ(list("tickets", {{"game_id", past_draw_}, {"round_date", today()}}).at("total"), 0);

  // 1+2+8 = 11 gives the single 1 and 3+7+0 = 10 gives 0, so the 7 loses as well.
  declare(open_draw_, "128", "370");  // the 5 loses, the 128 wins before any claim
  const auto after = list("tickets", {{"game_id", open_draw_}, {"round_date", today()}});
  // Counting by status keeps the check independent of the order of the rows.
  std::map<std::string, int> statuses;
  for (const auto& ticket : after.at("rows")) ++statuses[ticket.at("status").get<std::string>()];
  EXPECT_EQ(statuses, (std::map<std::string, int>{{"lost", 2}, {"won", 1}}));
  // Tickets need some filter; the results and withdrawals lists accept an empty query.
  EXPECT_EQ(http().get("/admin/list/tickets", nlohmann::json::object(), kAdminToken).status, 400);
}

TEST_F(AdminLists, DrawsResultsAndMarketsOfADay) {
  declare(past_draw_, "128", "370");
  const auto draws = list("draws", {{"market_id", market_}});
  ASSERT_EQ(draws.at("total"), 2);
  EXPECT_EQ(draws.at("rows").at(0).at("status"), "declared");
  EXPECT_EQ(draws.at("rows").at(0).at("result").at("jodi"), "10");
  EXPECT_EQ(draws.at("rows").at(1).at("status"), "open");
  EXPECT_EQ(draws.at("rows").at(1).at("market"), "Vantoria");
  // An unknown market is an error, not an empty list.
  EXPECT_EQ(http().get("/admin/list/draws", {{"market_id", 999}}, kAdminToken).status, 404);

  // With just the opening triple declared, the draw already counts among the results.
  declare(lotus_draw_, "370");
  EXPECT_EQ(list("results", nlohmann::json::object()).at("total"), 2);
  const auto lotus = list("results", {{"market_id", other_market_}});
  ASSERT_EQ(lotus.at("total"), 1);
  EXPECT_EQ(lotus.at("rows").at(0).at("triple"), "370");
  EXPECT_EQ(list("results", {{"date", "2001-01-01"}}).at("total"), 0);
  // By name Lotus Day would come before Vantoria.
  EXPECT_EQ(list("markets", nlohmann::json::object()).at("rows").at(0).at("name"), "Vantoria") << "fixed first";
}

TEST_F(AdminLists, PendingWithdrawalsAndMobileUsers) {
  ASSERT_EQ(http().post("/api/counters/make_withdraw_request", {{"amount", 100}}, thane_.token).status, 200);
  // Without a status the list holds what still waits, so the request drops out once accepted and
  // must then be asked for by status.
  const auto pending = list("withdrawals", nlohmann::json::object());
  ASSERT_EQ(pending.at("total"), 1);
  EXPECT_EQ(pending.at("rows").at(0).at("counter"), "thane1");
  EXPECT_EQ(pending.at("rows").at(0).at("amount"), 100);
  admin("/admin/withdrawals", {{"withdrawal_id", pending.at("rows").at(0).at("id")}, {"status", "accepted"}});
  EXPECT_EQ(list("withdrawals", nlohmann::json::object()).at("total"), 0);
  EXPECT_EQ(list("withdrawals", {{"status", "accepted"}}).at("total"), 1);
  EXPECT_EQ(list("transfers", nlohmann::json::object()).at("total"), 0);
  // "lost" is a ticket status; a status that transfers do not have is refused instead of matching
  // nothing.
  EXPECT_EQ(http().get("/admin/list/transfers", {{"status", "lost"}}, kAdminToken).status, 400);

  for (const auto* name : {"ravi_k", "sita_d"})
    ASSERT_EQ(
        http()
            .post("/api/counters/addUser",
                  {{"username", name}, {"name", name}, {"password", "pw123456"}, {"initialBalance", 10}}, thane_.token)
            .status,
        200);
  // No referrer was sent with these users, so they belong to the counter whose token created them.
  EXPECT_EQ(list("mobile_users", {{"username", "thane1"}}).at("total"), 2);
  EXPECT_EQ(list("mobile_users", {{"username", "pune2"}}).at("total"), 0);
  const auto sita = list("mobile_users", {{"search", "SITA"}});
  ASSERT_EQ(sita.at("total"), 1);
  EXPECT_EQ(sita.at("rows").at(0).at("counter"), "thane1");
  EXPECT_EQ(sita.at("rows").at(0).at("balance"), 10);
}

}  // namespace
}  // namespace vantoria::testing
