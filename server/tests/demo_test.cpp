// The demo world: created once with weeks of history, kept across restarts,
// consistent with the ledger, and visible through every account list.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "demo/demo_data.hpp"
#include "demo/demo_scheduler.hpp"
#include "domain/calendar.hpp"
#include "security/passwords.hpp"
#include "store/store.hpp"
#include "support/server_fixture.hpp"
#include "support/test_database.hpp"

namespace vantoria {
namespace {

// Checks the generated demo data twice: directly in the store, and through the account lists of a
// running server. The first test prepares the world, closes the store, and opens it again as a
// restart would, comparing ticket counts, results, passwords and balances. The DemoWorld tests log
// in as the demo counter and read the lists over HTTP for the last 30 days. This helper returns
// the first column of a query's first row, so it suits queries that yield one number.
std::int64_t count_of(Store& store, const std::string& sql) {
  auto statement = store.db().prepare(sql);
  statement.next_row();
  return statement.integer(0);
}

// Compares each stored balance with the sum of its ledger entries, for the counter's balance and
// commission and then for each of its mobile users. A balance changed without an entry, or an
// entry without its change, makes the two differ.
void expect_balances_match_ledger(Store& store, std::int64_t counter_id) {
  for (const auto account : {Account::CounterBalance, Account::CounterCommission})
    EXPECT_EQ(store.ledger.balance(account, counter_id), store.ledger.sum_of_entries(account, counter_id));
  for (const auto& row : store.accounts.all_mobile_user_rows(counter_id)) {
    const auto id = row.at("id").get<std::int64_t>();
    EXPECT_EQ(store.ledger.balance(Account::MobileUserBalance, id),
              store.ledger.sum_of_entries(Account::MobileUserBalance, id));
  }
}

TEST(Demo, WorldIsCreatedOnceWithItsHistoryAndKeptAcrossRestarts) {
  const testing::TestDatabase database;
  constexpr int kDays = 10;
  // Read once and used for both starts, so the history is prepared against the same date even if
  // midnight passes in between.
  const auto now = local_now();
  const int today = *parse_date(now.date);
  // Both ends are included: with 10 days the range runs from today-10 to today-1, and today is
  // left out because its draws may not all have ended.
  const DateRange past{format_date(today - kDays), format_date(today - 1)};
  std::string first_password;
  std::int64_t tickets = 0;
  {
    Store store(database.location());
    // Given no password, the preparation returns the one it has set, which is kept for comparison
    // after the restart.
    first_password = prepare_demo(store, std::nullopt, now, kDays).password;
    const auto markets = store.markets.all_markets();
    ASSERT_EQ(markets.size(), 4u);
    EXPECT_EQ(std::count_if(markets.begin(), markets.end(), [](const Market& m) { return m.is_fixed; }), 1);
    bool one_market_opens_with_b_o = false;
    for (const auto& market : markets) {
      const auto draws = store.markets.draws_of(market.id);
      // 24 hours of four quarters make 96. The last draw ends at 23:59:59, so that it stays within
      // its own date.
      ASSERT_EQ(draws.size(), 96u) << "a draw every 15 minutes";
      EXPECT_EQ(draws.front().round_start, "00:00:00");
      EXPECT_EQ(draws.back().round_end, "23:59:59");
      one_market_opens_with_b_o |= draws.front().m_type == "b" && draws.front().o_type == "o";
    }
    EXPECT_TRUE(one_market_opens_with_b_o);
    const auto counter = *store.accounts.find_counter("demo");
    EXPECT_EQ(store.accounts.all_mobile_user_rows(counter.id).size(), 5u);
    EXPECT_TRUE(verify_password(*store.accounts.password_hash(counter.id), first_password));

    tickets = count_of(store, "SELECT COUNT(*) FROM tickets");
    // An average of more than ten tickets for each day of history.
    EXPECT_GT(tickets, 10 * kDays);
    auto span = store.db().prepare("SELECT MIN(bid_date), MAX(bid_date_time) FROM tickets");
    span.next_row();
    EXPECT_EQ(span.text(0), past.from) << "the history starts the given number of days back";
    // Compares text, which orders ISO 8601 times correctly as long as both are written with the
    // same offset.
    EXPECT_LE(span.text(1), now.iso8601) << "and nothing is played after now";
    EXPECT_GT(count_of(store, "SELECT COUNT(*) FROM tickets WHERE mobile_user_id IS NOT NULL"), 0);
    EXPECT_GT(count_of(store, "SELECT COUNT(*) FROM tickets WHERE win_amount > 0"), 0);
    EXPECT_TRUE(store.markets.draws_without_complete_result(past).empty()) << "every past draw has its result";
    expect_balances_match_ledger(store, counter.id);

    // Past days are complete already, so this settles the draws of today that have ended by now.
    declare_due_results(store);
    EXPECT_TRUE(store.markets.ended_draws_without_complete_result(local_now()).empty());
    // The server was down yesterday.
    store.db().execute(("DELETE FROM results WHERE round_date = '" + past.to + "'").c_str());
  }
  {
    // The block above has destroyed the first store, so this one finds only what was written to
    // the database, as after a restart.
    Store store(database.location());
    // A password given at a later start replaces the earlier one, while markets, users and tickets
    // stay as they are.
    prepare_demo(store, std::string("chosen password"), now, kDays);
    EXPECT_EQ(store.markets.all_markets().size(), 4u);
    const auto counter = *store.accounts.find_counter("demo");
    EXPECT_EQ(store.accounts.all_mobile_user_rows(counter.id).size(), 5u);
    EXPECT_EQ(count_of(store, "SELECT COUNT(*) FROM tickets"), tickets) << "the history is written once";
    // The results of yesterday were deleted above, so an empty list shows that this start has
    // declared them anew.
    EXPECT_TRUE(store.markets.draws_without_complete_result(past).empty()) << "missed draws are declared at start";
    EXPECT_TRUE(verify_password(*store.accounts.password_hash(counter.id), "chosen password"));
    EXPECT_FALSE(verify_password(*store.accounts.password_hash(counter.id), first_password));
    // Checked again because the restart has declared results once more: balances and ledger
    // entries must still agree.
    expect_balances_match_ledger(store, counter.id);
  }
}

}  // namespace

namespace testing {
namespace {

// A server in demo mode; the lists are read as the account pages read
// them, over the last 30 days.
class DemoWorld : public ServerFixture {
 protected:
  static constexpr const char* kPassword = "demo pass 1";

  void configure(ServerSettings& settings) override {
    settings.demo = true;
    settings.demo_password = kPassword;
    // Longer than the 30 days the lists ask for, so the oldest day of their range also lies within
    // the history.
    settings.demo_history_days = 35;
  }

  void SetUp() override {
    // Must come first, as the login below needs the running server.
    ServerFixture::SetUp();
    counter_ = login("demo", kPassword);
    to_ = today();
    // Both ends count, so 29 days back makes 30: up to 2026-01-30 the range starts on 2026-01-01.
    from_ = format_date(*parse_date(to_) - 29);
  }

  nlohmann::json list(const std::string& path, nlohmann::json fields, int page = 1) {
    // Adds the paging, user and date fields to those of the caller and overwrites any of the same
    // name. A test that needs other dates must post its request itself.
    fields.update({{"page", page},
                   {"length", 100},
                   {"user_id", std::to_string(counter_.id)},
                   {"username", counter_.username},
                   {"from_date", from_},
                   {"to_date", to_}});
    const auto reply = http().post("/api/counters/" + path, fields, counter_.token);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.message();
    // A refused request has already been reported above. The empty object lets callers go on and
    // find no rows.
    return reply.body.value("success", false) ? reply.data() : nlohmann::json::object();
  }

  // Every row of a list over the range, page by page.
  std::vector<nlohmann::json> all_rows(const std::string& path, const std::string& rows_field,
                                       const nlohmann::json& fields = nlohmann::json::object()) {
    std::vector<nlohmann::json> rows;
    // Asks for pages until one has fewer than 100 rows. With exactly 200 rows a third, empty page
    // ends the loop, and the limit of 100 pages ends it even if the server returned full pages
    // forever.
    for (int page = 1; page <= 100; ++page) {
      const auto data = list(path, fields, page);
      const auto found = data.value(rows_field, nlohmann::json::array());
      rows.insert(rows.end(), found.begin(), found.end());
      if (found.size() < 100) break;
    }
    return rows;
  }

  // Reduces a column to its distinct values, so tests can compare what occurs without regard to
  // order or number. A row without the field throws and fails the test.
  std::set<std::string> values_of(const std::vector<nlohmann::json>& rows, const char* field) {
    std::set<std::string> values;
    for (const auto& row : rows) values.insert(row.at(field).get<std::string>());
    return values;
  }

  std::int64_t fixed_market() {
    const auto reply = http().get("/api/counters/getDefautMarket", nlohmann::json::object(), counter_.token);
    return reply.data().at("default_market").at(0).at("id").get<std::int64_t>();
  }

  CounterLogin counter_;
  std::string from_, to_;
};

TEST_F(DemoWorld, EveryAccountListHasRowsForTheLastThirtyDays) {
  // The lists keep their total in different places, one of them inside an array, so each case
  // names it by a JSON pointer.
  const struct {
    const char* path;
    nlohmann::json fields;
    const char* rows;
    const char* total;  // JSON pointer into data
  } cases[] = {
      {"getBetHistory", {{"sub_user", ""}}, "bet_history", "/total_bet_history"},
      {"getResultHistory", {{"market_id", fixed_market()}, {"sub_user", ""}}, "result_history", "/total"},
      {"getPointTransfer", {{"userType", "All"}}, "point_transfer", "/total_point_transfer/0/total_point_transfer"},
      {"getMyBusiness", nlohmann::json::object(), "my_business", "/total_my_business"},
      {"getCommissionHistory", nlohmann::json::object(), "commission_history", "/total_commission_history"},
      {"getWithdrawals", nlohmann::json::object(), "withdrawals", "/total_withdrawals"},
      {"getMobileUsers", nlohmann::json::object(), "mobile_users", "/total_mobile_users"},
  };
  for (const auto& list_case : cases) {
    const auto data = list(list_case.path, list_case.fields);
    ASSERT_TRUE(data.contains(list_case.rows)) << list_case.path;
    EXPECT_FALSE(data.at(list_case.rows).empty()) << list_case.path;
    // The total counts the whole range while the rows are one page of at most 100, so it may be
    // larger but not smaller.
    EXPECT_GE(data.at(nlohmann::json::json_pointer(list_case.total)).get<std::int64_t>(),
              static_cast<std::int64_t>(data.at(list_case.rows).size()))
        << list_case.path;
  }
  const auto business = all_rows("getMyBusiness", "my_business");
  EXPECT_GE(business.size(), 29u) << "play on every day (today's may not have begun)";
  double won = 0;
  for (const auto& day : business) won += day.at("total_win_amount").get<double>();
  EXPECT_GT(won, 0) << "wins were paid";
}

TEST_F(DemoWorld, TransfersWithdrawalsAndCommissionShowEveryKindAndStatus) {
  const auto transfers = all_rows("getPointTransfer", "point_transfer", {{"userType", "All"}});
  // The sets must be equal, so a missing status fails the test and so does an unexpected one.
  EXPECT_EQ(values_of(transfers, "status"), (std::set<std::string>{"pending", "rejected", "success"}));
  std::set<std::string> directions;
  for (const auto& row : transfers) {
    const auto from = row.at("from").get<std::string>(), to = row.at("to").get<std::string>();
    // Names that begin with demo_mobile_ are all reduced to "mobile", while the counter's own name
    // "demo" stays. A transfer from demo to any of its mobile users thus becomes "demo>mobile".
    const auto side = [&](const std::string& name) { return name.rfind("demo_mobile_", 0) == 0 ? "mobile" : name; };
    directions.insert(std::string(side(from)) + ">" + side(to));
  }
  EXPECT_EQ(directions, (std::set<std::string>{"demo>admin", "admin>demo", "demo>distributor", "distributor>demo",
                                               "demo>mobile", "mobile>demo"}));

  const auto withdrawals = all_rows("getWithdrawals", "withdrawals");
  EXPECT_EQ(values_of(withdrawals, "status"), (std::set<std::string>{"accepted", "pending", "rejected"}));
  const auto commission = all_rows("getCommissionHistory", "commission_history");
  EXPECT_EQ(values_of(commission, "type"), (std::set<std::string>{"converted", "earned"}));
}

TEST_F(DemoWorld, MobileUsersHaveBalancesAndTheirOwnTickets) {
  const auto users =
      http().get("/api/counters/get_mobiles_users", {{"username", "demo"}}, counter_.token).data().at("mobile_users");
  ASSERT_GE(users.size(), 3u);
  double held = 0;
  for (const auto& user : users) held += user.at("balance").get<double>();
  EXPECT_GT(held, 0);

  std::vector<std::string> players{"demo"};
  for (const auto& user : users) players.push_back(user.at("username").get<std::string>());
  for (const auto& player : players) {
    // The counter's own tickets are asked for with an empty sub_user, those of a mobile user with
    // the username.
    const auto tickets = all_rows("getBetHistory", "bet_history", {{"sub_user", player == "demo" ? "" : player}});
    EXPECT_FALSE(tickets.empty()) << player;
    EXPECT_EQ(values_of(tickets, "username"), std::set<std::string>{player}) << "each player's own tickets only";
  }
}

TEST_F(DemoWorld, EveryDrawOfYesterdayHasACompleteResult) {
  const auto yesterday = format_date(*parse_date(to_) - 1);
  // Posted directly because list would replace the dates with its 30-day range. The 96 draws of
  // one day fit on a single page of 100.
  const auto reply = http().post(
      "/api/counters/getResultHistory",
      {{"page", 1}, {"length", 100}, {"market_id", fixed_market()}, {"from_date", yesterday}, {"to_date", yesterday}},
      counter_.token);
  ASSERT_EQ(reply.status, 200);
  const auto& rows = reply.data().at("result_history");
  EXPECT_EQ(rows.size(), 96u);
  for (const auto& row : rows) {
    // Stops at a draw without a result object, since looking up jodi in it would throw. An object
    // alone is not enough: a jodi of "-1" also fails.
    ASSERT_TRUE(row.at("result").is_object()) << row.dump();
    EXPECT_NE(row.at("result").at("jodi"), "-1");
  }
}

}  // namespace
}  // namespace testing
}  // namespace vantoria
