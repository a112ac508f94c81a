// A store that an earlier version of the server wrote is upgraded in place
// when it is opened, and then answers every list, figure and claim as
// before.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store/schema.hpp"
#include "store/sqlite.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

// The store's parts over one connection, whatever its schema version.
struct StoreParts {
  explicit StoreParts(Database& db)
      : ledger(db),
        accounts(db, ledger),
        markets(db),
        settings(db),
        draw_stakes(db),
        report_totals(db),
        tickets(db, ledger, markets, settings, draw_stakes, report_totals),
        money(db, ledger) {}
  // Members are built in the order declared here, whatever the constructor's list says. Those
  // handed to others must stay above them: the ledger before accounts, tickets and money, and
  // tickets after markets, settings and both totals.
  Ledger ledger;
  Accounts accounts;
  Markets markets;
  OperatorSettingsStore settings;
  DrawStakes draw_stakes;
  ReportTotals report_totals;
  Tickets tickets;
  MoneyMovements money;
};

// What today's code reads that an earlier store lacks, lent to it while
// the test writes the old store with today's code: the terms the earlier
// server had built in and the back office's days and draws (temporary
// tables, for this connection alone), and the back office's columns, taken
// back before the upgrade adds them for real.
constexpr const char* kLaterColumns[][2] = {
    {"counters", "last_login_at TEXT"}, {"counters", "disabled INTEGER NOT NULL DEFAULT 0"},
    {"games", "from_date TEXT"},        {"games", "until_date TEXT"},
    {"tickets", "refunded_at TEXT"},    {"tickets", "refund_kind TEXT"}};

// Must run before StoreParts is used on a version 4 store. SQLite looks up an unqualified table
// name among the temporary tables first, so the store's queries find these without a change. They
// vanish with the connection, and with them the sales and draw totals written during the test, so
// the upgraded file starts with tickets but no totals.
void lend_later_schema(Database& db) {
  db.execute(
      "CREATE TEMP TABLE operator_settings (id INTEGER PRIMARY KEY, payout_digit INTEGER DEFAULT 900, "
      "payout_jodi INTEGER DEFAULT 9000, payout_single_pane INTEGER DEFAULT 14000, payout_double_pane INTEGER "
      "DEFAULT 28000, payout_triple_pane INTEGER DEFAULT 70000, commission_rate_bp INTEGER DEFAULT 500, "
      "max_stake_per_ticket INTEGER, max_stake_per_number_per_draw INTEGER);"
      "INSERT INTO operator_settings (id) VALUES (1);"
      "CREATE TEMP TABLE closed_days (market_id INTEGER, round_date TEXT);"
      "CREATE TEMP TABLE cancelled_draws (game_id INTEGER, round_date TEXT, cancelled_at TEXT);"
      "CREATE TEMP TABLE sales_totals (day TEXT, counter_id INTEGER, market_id INTEGER, tickets INTEGER, "
      "sales INTEGER, commission INTEGER, wins_paid INTEGER, PRIMARY KEY (day, counter_id, market_id));"
      "CREATE TEMP TABLE draw_totals (round_date TEXT, game_id INTEGER, sales INTEGER, commission INTEGER, "
      "wins INTEGER, PRIMARY KEY (round_date, game_id));");
  // Unlike the temporary tables, these columns go into the file itself and have to be dropped
  // again by take_back_later_schema().
  for (const auto& [table, column] : kLaterColumns)
    db.execute((std::string("ALTER TABLE ") + table + " ADD COLUMN " + column).c_str());
}

// Undoes the added columns; left in place, they would make the upgrade's own ADD COLUMN fail on a
// duplicate name. Store code that reads them must not run on this connection afterwards.
void take_back_later_schema(Database& db) {
  for (const auto& [table, column] : kLaterColumns) {
    // Keeps the text before the first space: "last_login_at TEXT" gives "last_login_at". Each
    // entry needs that space.
    const std::string name(column, std::string_view(column).find(' '));
    db.execute((std::string("ALTER TABLE ") + table + " DROP COLUMN " + name).c_str());
  }
}

// What the counter's pages and its account box show.
struct Pages {
  nlohmann::json history, history_of_market, business, commission;
  std::int64_t history_total = 0, history_of_market_total = 0, business_total = 0, commission_total = 0;
  Paise claimed_on_day = 0, balance = 0, commission_balance = 0;

  // Compares each member, and the JSON arrays row by row, so a changed order of the lists counts
  // as a difference too.
  bool operator==(const Pages&) const = default;
};

constexpr const char* kFirstDay = "2026-03-01";
constexpr const char* kSecondDay = "2026-03-02";

// Run once on the old store and once on the upgraded one, with the same arguments, so that the two
// results can be compared whole.
Pages pages_of(StoreParts& store, std::int64_t counter_id, std::int64_t market_id) {
  Pages pages;
  const DateRange range{kFirstDay, kSecondDay};
  pages.history = store.tickets.history(counter_id, "shop", std::nullopt, range, {1, 50}, pages.history_total);
  // The second page of two rows. Newest first, the market's tickets of the second day are from 17,
  // 16, 15, 10, 10 and 9 o'clock, so this page holds 15 and one of the two from 10. It ends
  // between tickets of the same second, where a changed tie order would show.
  pages.history_of_market =
      store.tickets.history(counter_id, "shop", market_id, range, {2, 2}, pages.history_of_market_total);
  pages.business = store.money.business_rows(counter_id, range, {1, 10}, pages.business_total);
  pages.commission = store.money.commission_rows(counter_id, range, {1, 50}, pages.commission_total);
  pages.claimed_on_day = store.tickets.total_claimed_on(counter_id, kSecondDay);
  pages.balance = store.ledger.balance(Account::CounterBalance, counter_id);
  pages.commission_balance = store.ledger.balance(Account::CounterCommission, counter_id);
  return pages;
}

std::string pragma_text(Database& db, const char* pragma) {
  auto statement = db.prepare(pragma);
  return statement.next_row() ? statement.text(0) : std::string{};
}

class SchemaMigrationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // SQLite may leave the -wal and -shm files beside the database; removing a file that does not
    // exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
  }

  // The random number keeps test runs at the same time from sharing a file.
  const std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / ("vantoria-migration-" + std::to_string(std::random_device{}()) + ".db");
};

TEST_F(SchemaMigrationTest, AStoreOfTheLastVersionServesAsBeforeOnceUpgraded) {
  // Declared outside the block below, whose end closes the old connection, because the checks
  // after the upgrade need them.
  std::int64_t counter_id = 0, market_id = 0, draw_id = 0, claimed = 0, unclaimed = 0;
  Pages before;
  std::string answer_to_claimed;
  {
    SqliteDatabase db(path_.string());
    migrate_schema(db, 4);
    lend_later_schema(db);
    StoreParts store(db);
    const auto opened = local_time_on(kFirstDay, 8 * 3600);
    counter_id = store.accounts.create_counter("shop", "Shop", "not-a-hash", 10'000'00, opened);
    const auto counter = store.accounts.counter(counter_id);
    market_id = store.markets.create_market("All Day", 0, false);
    // The draw spans the whole day, so the sales at any of the hours below fall inside it.
    draw_id = store.markets.add_draw({0, market_id, "00:00:00", "23:59:59", "n", "n"});
    const auto other_market = store.markets.create_market("Other", 0, false);
    const auto other_draw = store.markets.add_draw({0, other_market, "00:00:00", "23:59:59", "n", "n"});

    const auto sell = [&](std::int64_t market, std::int64_t draw, const char* day, int seconds_of_day) {
      // Each ticket costs 10.00 in paise, 5.00 on each of two numbers; only the single 1 wins on
      // 128-370, paying 5.00 x 9 = 45.00.
      return store.tickets.place(counter, {market, {draw}, 10'00, {{"1", 5'00}, {"28", 5'00}}},
                                 local_time_on(day, seconds_of_day));
    };
    // Two in the same second on each day, so that the lists' order by
    // ticket number shows.
    for (const auto* day : {kFirstDay, kSecondDay}) {
      for (const int seconds : {9 * 3600, 10 * 3600, 10 * 3600, 15 * 3600}) sell(market_id, draw_id, day, seconds);
      sell(other_market, other_draw, day, 11 * 3600);
    }
    claimed = sell(market_id, draw_id, kSecondDay, 16 * 3600);
    unclaimed = sell(market_id, draw_id, kSecondDay, 17 * 3600);
    const auto evening = local_time_on(kSecondDay, 23 * 3600 + 59 * 60 + 59);  // the draw has ended
    store.markets.declare_result(draw_id, kSecondDay, *make_draw_result("128", std::string("370")), evening);
    ASSERT_TRUE(store.tickets.claim(counter_id, claimed, evening).settled);
    // Claiming the paid ticket again yields the answer for a claimed ticket, which the upgraded
    // store must repeat.
    answer_to_claimed = store.tickets.claim(counter_id, claimed, evening).message;
    // Must come before the columns are taken back, since the store's code reads them.
    before = pages_of(store, counter_id, market_id);
    take_back_later_schema(db);
  }

  Store store(path_.string());
  EXPECT_EQ(pragma_text(store.db(), "PRAGMA user_version"), std::to_string(kSchemaVersion));
  EXPECT_EQ(pragma_text(store.db(), "PRAGMA integrity_check"), "ok");
  StoreParts parts(store.db());
  EXPECT_EQ(pages_of(parts, counter_id, market_id), before);
  // The reports' totals are counted from the tickets sold before.
  const auto sales = store.reports.sales({kFirstDay, kSecondDay}, SalesGrouping::Day);
  ASSERT_EQ(sales.size(), 2u);
  // Five tickets on the first day and seven on the second, at 10.00 each, make 12 and 120.00. The
  // old totals went with the temporary tables, so these can only come from the tickets.
  EXPECT_EQ(sales[0].tickets + sales[1].tickets, 12);
  EXPECT_EQ(sales[0].sales + sales[1].sales, 120'00);
  EXPECT_EQ(sales[1].wins_paid, before.claimed_on_day);
  const auto evening = local_time_on(kSecondDay, 23 * 3600 + 60);
  EXPECT_EQ(store.tickets.claim(counter_id, claimed, evening).message, answer_to_claimed);
  const auto late_claim = store.tickets.claim(counter_id, unclaimed, evening);
  EXPECT_TRUE(late_claim.settled);
  // Both tickets carry the same bets, and one claim was paid that day, so this win equals that
  // day's claimed sum.
  EXPECT_EQ(late_claim.win_amount, before.claimed_on_day);

  // Tickets sold after the upgrade take their place in the lists.
  const auto next_day = local_time_on("2026-03-03", 9 * 3600);
  const auto sold =
      store.tickets.place(store.accounts.counter(counter_id), {market_id, {draw_id}, 10'00, {{"1", 10'00}}}, next_day);
  std::int64_t total = 0;
  const auto newest = store.tickets.history(counter_id, "shop", market_id, {kFirstDay, "2026-03-03"}, {1, 1}, total);
  ASSERT_EQ(newest.size(), 1u);
  EXPECT_EQ(newest[0].at("ticket_id"), sold);
  EXPECT_EQ(total, before.history_of_market_total + 1);
  // The kept balance must equal the sum of its ledger entries, across those from before the
  // upgrade and those added after it.
  for (const auto account : {Account::CounterBalance, Account::CounterCommission})
    EXPECT_EQ(store.ledger.balance(account, counter_id), store.ledger.sum_of_entries(account, counter_id));
}

}  // namespace
}  // namespace vantoria
