// Every money movement goes through the ledger, in one transaction.
#include <gtest/gtest.h>

#include <filesystem>

#include "domain/refusal.hpp"
#include "store/store.hpp"
#include "support/test_database.hpp"

namespace vantoria {
namespace {

// Drives a real Store on a test database through bets, results, claims and transfers, then checks
// that every stored balance involved equals the sum of its ledger entries. SetUp gives each test
// one counter with 1000 rupees and one market with a single draw. Tickets are placed at now_,
// results are declared at ended_, and a claim pays only after that. Direct calls on money run
// inside in_transaction, while ticket calls are made without it.
class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<Store>(database_.location());
    // Read once and reused, so that a ticket and its result fall on the same date even if the test
    // runs past midnight.
    now_ = local_now();
    counter_ = store_->accounts.counter(store_->accounts.create_counter("shop", "Shop", "not-a-hash", 1000'00, now_));
    market_ = store_->markets.create_market("All Day", 0, false);
    // Open all day but for its last second, when its result is declared.
    draw_ = store_->markets.add_draw({0, market_, "00:00:00", "23:59:59", "n", "n"});
    ended_ = local_time_on(now_.date, 23 * 3600 + 59 * 60 + 59);
  }

  // Lets go of the store while database_ still exists. Declaring store_ after database_ gives the
  // same order when the members are destroyed.
  void TearDown() override { store_.reset(); }

  // Compares two independent figures: the balance as kept and the balance added up from entries. A
  // movement that changed one without the other shows up here, whatever the expected amount was.
  void expect_ledger_matches_balances() {
    for (const auto account : {Account::CounterBalance, Account::CounterCommission})
      EXPECT_EQ(store_->ledger.balance(account, counter_.id), store_->ledger.sum_of_entries(account, counter_.id));
    for (const auto& row : store_->accounts.all_mobile_user_rows(counter_.id)) {
      const auto id = row.at("id").get<std::int64_t>();
      EXPECT_EQ(store_->ledger.balance(Account::MobileUserBalance, id),
                store_->ledger.sum_of_entries(Account::MobileUserBalance, id));
    }
  }

  // The commit is reached only if work returns. A Refusal leaves through the Transaction's
  // destructor with nothing committed, which the test of refused movements relies on.
  template <class Work>
  void in_transaction(Work work) {
    Transaction transaction(store_->db());
    work();
    transaction.commit();
  }

  // The amount is given apart from the bets, so callers must keep the two equal: 100'00 goes with
  // bets that add up to 100'00.
  Placement placement(Paise amount, BetsMap bets) { return {market_, {draw_}, amount, std::move(bets)}; }

  testing::TestDatabase database_;
  std::unique_ptr<Store> store_;
  LocalTime now_;
  LocalTime ended_;  // the draw's end
  Counter counter_;
  std::int64_t market_ = 0, draw_ = 0;
};

TEST_F(LedgerTest, BalancesAlwaysEqualTheirLedgerEntries) {
  // The bet is on the open pane itself, so the result 128 pays 140 times the stake, 14,000 rupees.
  const auto ticket = store_->tickets.place(counter_, placement(100'00, {{"128", 100'00}}), now_);
  store_->markets.declare_result(draw_, now_.date, *make_draw_result("128", std::string("370")), ended_);
  EXPECT_EQ(store_->tickets.claim(counter_.id, ticket, now_).win_amount, 100'00 * 140);

  const auto user_id = store_->accounts.add_mobile_user(counter_.id, "rider", "Rider", "not-a-hash", now_);
  const auto user = *store_->accounts.mobile_user(counter_.id, user_id);
  in_transaction([&] { store_->money.credit_mobile_user(counter_, user, 300'00, "", now_); });
  in_transaction([&] { store_->money.debit_mobile_user(counter_, user, 120'00, "", now_); });
  in_transaction([&] { store_->money.convert_commission(counter_, 2'00, now_); });
  in_transaction([&] { store_->money.request_withdrawal(counter_, 50'00, now_); });
  // Requests are decided by number, and 1 and 2 are simply the order in which they are made here.
  // Another request added before these would shift them. The first is refused, so its 50 rupees do
  // not appear in the final balance; the second is approved and its 70 do.
  in_transaction([&] { store_->money.decide_withdrawal(1, false, now_); });
  in_transaction([&] { store_->money.request_withdrawal(counter_, 70'00, now_); });
  in_transaction([&] { store_->money.decide_withdrawal(2, true, now_); });
  in_transaction([&] { store_->money.send_to_operator(counter_, OperatorParty::Distributor, 10'00, "", now_); });

  // 1000 - 100 bet + 14000 win - 300 + 120 + 2 converted - 70 withdrawn - 10 sent
  EXPECT_EQ(store_->ledger.balance(Account::CounterBalance, counter_.id), 14642'00);
  EXPECT_EQ(store_->ledger.balance(Account::CounterCommission, counter_.id), 3'00);  // 5 % of 100, less 2
  // 300 credited less 120 debited; the same two amounts appear with opposite signs in the
  // counter's balance.
  EXPECT_EQ(store_->ledger.balance(Account::MobileUserBalance, user_id), 180'00);
  expect_ledger_matches_balances();
}

// SQLite moves the write-ahead log into the database every thousand pages,
// but cannot while a statement of the connection is still open at a commit:
// the log then grows for as long as tickets are placed and claimed.
TEST_F(LedgerTest, TheWriteAheadLogIsReusedWhileTicketsArePlacedAndClaimed) {
  if (database_.is_postgres()) GTEST_SKIP() << "SQLite's own log";
  // At 10 paise each, the tickets cost 15,000 of the counter's 100,000 paise, so none is refused
  // for lack of balance.
  constexpr int kTickets = 1500;
  constexpr std::uintmax_t kBound = 8 << 20;  // twice the checkpoint's thousand pages, and more
  // SQLite keeps its log beside the database under the same name with "-wal" added. It normally
  // deletes the log when the last connection closes, so the size must be read while the store is
  // open.
  const auto log_size = [this] { return std::filesystem::file_size(database_.location() + "-wal"); };
  std::vector<std::int64_t> tickets;
  for (int i = 0; i < kTickets; ++i)
    tickets.push_back(store_->tickets.place(counter_, placement(10, {{"1", 10}}), now_));
  EXPECT_LT(log_size(), kBound) << "after placing";
  store_->markets.declare_result(draw_, now_.date, *make_draw_result("128", std::string("370")), ended_);
  // Every ticket wins, because 128 has the single 1, so each claim also writes a payout and keeps
  // the log busy.
  for (const auto ticket : tickets) ASSERT_TRUE(store_->tickets.claim(counter_.id, ticket, now_).settled);
  EXPECT_LT(log_size(), kBound) << "after claiming";
  expect_ledger_matches_balances();
}

// Each call asks for more than its account holds: 2000 rupees of 1000, 1 rupee of an empty user
// balance, 1 rupee of commission before any bet has earned it, and one paisa more than the counter
// has.
TEST_F(LedgerTest, RefusedMovementsChangeNothing) {
  EXPECT_THROW(store_->tickets.place(counter_, placement(2000'00, {{"5", 2000'00}}), now_), Refusal);
  const auto user_id = store_->accounts.add_mobile_user(counter_.id, "rider", "Rider", "not-a-hash", now_);
  const auto user = *store_->accounts.mobile_user(counter_.id, user_id);
  EXPECT_THROW(in_transaction([&] { store_->money.debit_mobile_user(counter_, user, 1'00, "", now_); }), Refusal);
  EXPECT_THROW(in_transaction([&] { store_->money.convert_commission(counter_, 1'00, now_); }), Refusal);
  // Both legs of a transfer or neither: the counter cannot give what it lacks.
  EXPECT_THROW(in_transaction([&] { store_->money.credit_mobile_user(counter_, user, 1000'01, "", now_); }), Refusal);

  EXPECT_EQ(store_->ledger.balance(Account::CounterBalance, counter_.id), 1000'00);
  EXPECT_EQ(store_->ledger.balance(Account::MobileUserBalance, user_id), 0);
  std::int64_t tickets = 0;
  // The last argument is an output that receives the number of tickets found. Zero shows that the
  // refused placement left no ticket behind.
  store_->tickets.history(counter_.id, "shop", std::nullopt, {now_.date, now_.date}, {1, 10}, tickets);
  EXPECT_EQ(tickets, 0);
  expect_ledger_matches_balances();
}

TEST_F(LedgerTest, TicketHistoryRunsNewestFirstAcrossDaysPageByPage) {
  // Places the same small ticket at a chosen moment, so the tickets differ only in time and id.
  const auto place_at = [&](const char* date, int seconds_of_day) {
    return store_->tickets.place(counter_, placement(1'00, {{"1", 1'00}}), local_time_on(date, seconds_of_day));
  };
  const auto early = place_at("2026-03-01", 9 * 3600);
  const auto same_second_a = place_at("2026-03-01", 10 * 3600);
  const auto same_second_b = place_at("2026-03-01", 10 * 3600);
  const auto next_morning = place_at("2026-03-02", 8 * 3600);
  const auto next_night = place_at("2026-03-02", 23 * 3600);
  place_at("2026-03-03", 8 * 3600);  // outside the range asked for

  // Returns the ids of one page, while total receives the count for the whole date range: 5 here,
  // even when a page holds two.
  const auto ids = [&](const char* from, const char* to, int page, int length, std::int64_t& total) {
    std::vector<std::int64_t> found;
    for (const auto& row :
         store_->tickets.history(counter_.id, "shop", std::nullopt, {from, to}, {page, length}, total))
      found.push_back(row.at("ticket_id").get<std::int64_t>());
    return found;
  };
  // Tickets of the same second are ordered by id, highest first. Taking max and min states that
  // rule without assuming that the second one placed got the higher id.
  const auto later_of_the_two = std::max(same_second_a, same_second_b);
  const auto earlier_of_the_two = std::min(same_second_a, same_second_b);
  std::int64_t total = 0;
  using Ids = std::vector<std::int64_t>;
  // Five tickets in pages of two split 2, 2 and 1, and the second page holds the pair from the
  // same second. Without a fixed order for ties, a ticket could show up on two pages or on none.
  EXPECT_EQ(ids("2026-03-01", "2026-03-02", 1, 2, total), Ids({next_night, next_morning}));
  EXPECT_EQ(total, 5);
  EXPECT_EQ(ids("2026-03-01", "2026-03-02", 2, 2, total), Ids({later_of_the_two, earlier_of_the_two}));
  EXPECT_EQ(ids("2026-03-01", "2026-03-02", 3, 2, total), Ids({early}));
  // Both ends of the range are included, so the same date twice means that one day.
  EXPECT_EQ(ids("2026-03-01", "2026-03-01", 1, 10, total), Ids({later_of_the_two, earlier_of_the_two, early}));
  EXPECT_EQ(total, 3);
}

TEST_F(LedgerTest, ATicketIsSettledOnceAndOnlyWithCompleteResults) {
  const auto ticket = store_->tickets.place(counter_, placement(10'00, {{"1", 10'00}}), now_);
  // A claim made too early reports settled as false instead of throwing, and leaves the ticket
  // open for a later claim.
  EXPECT_FALSE(store_->tickets.claim(counter_.id, ticket, now_).settled);
  store_->markets.declare_result(draw_, now_.date, *make_draw_result("128", std::nullopt), ended_);
  // The open single 1 already matches the bet, yet nothing is paid until the close half is known.
  EXPECT_FALSE(store_->tickets.claim(counter_.id, ticket, now_).settled) << "only the open half is declared";
  // Declaring again for the same draw and date fills in the missing half. The close 480 adds up to
  // 12, single 2, so the bet on 1 wins only once.
  store_->markets.declare_result(draw_, now_.date, *make_draw_result("128", std::string("480")), ended_);

  const auto first = store_->tickets.claim(counter_.id, ticket, now_);
  EXPECT_TRUE(first.settled);
  EXPECT_EQ(first.win_amount, 10'00 * 9);
  // Claiming again is no error but pays nothing. The balance below holds the 90 rupees once: 1000
  // - 10 + 90 = 1080.
  const auto second = store_->tickets.claim(counter_.id, ticket, now_);
  EXPECT_FALSE(second.settled);
  EXPECT_EQ(second.win_amount, 0);
  EXPECT_EQ(store_->ledger.balance(Account::CounterBalance, counter_.id), 1000'00 - 10'00 + 90'00);
  EXPECT_THROW(store_->markets.declare_result(draw_, now_.date, *make_draw_result("129", std::string("480")), ended_),
               Refusal)
      << "a complete result is final";
}

TEST_F(LedgerTest, RequestKeysAreKeptFortyEightHoursThenForgotten) {
  // A fixed moment instead of the clock makes the key's age exact to the second.
  const std::int64_t answered = 1'800'000'000;
  store_->request_keys.keep(KeyHolder::counter(counter_.id), "key-of-the-day", {"digest", R"({"success":true})"},
                            answered);
  // At an age of exactly 172,800 seconds the key is still kept; one second more and it is gone.
  store_->request_keys.forget_expired(answered + 48 * 3600);
  // Stops the test if the key is missing, since the next line reads through the result.
  ASSERT_TRUE(store_->request_keys.find(KeyHolder::counter(counter_.id), "key-of-the-day"));
  EXPECT_EQ(store_->request_keys.find(KeyHolder::counter(counter_.id), "key-of-the-day")->request_digest, "digest");
  store_->request_keys.forget_expired(answered + 48 * 3600 + 1);
  EXPECT_FALSE(store_->request_keys.find(KeyHolder::counter(counter_.id), "key-of-the-day"));
}

}  // namespace
}  // namespace vantoria
