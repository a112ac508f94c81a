/*
 * Moves money on counters and mobile users by pairing a guarded UPDATE of the balance column with
 * a row in ledger, the SQL for each account coming from one lookup.
 */
#include "store/ledger.hpp"

#include "domain/refusal.hpp"
#include "store/database.hpp"

namespace vantoria {
namespace {

// In update_sql ?1 is the delta and ?2 the owner; shortfall is the refusal shown when that update
// changes no row.
struct AccountColumn {
  const char* ledger_name;
  const char* update_sql;
  const char* select_sql;
  const char* shortfall;
};

const AccountColumn& column_of(Account account) {
  static const AccountColumn kCounterBalance{
      "counter", "UPDATE counters SET balance = balance + ?1 WHERE id = ?2 AND balance + ?1 >= 0",
      "SELECT balance FROM counters WHERE id = ?1", "Insufficient balance"};
  static const AccountColumn kCounterCommission{
      "commission", "UPDATE counters SET commission = commission + ?1 WHERE id = ?2 AND commission + ?1 >= 0",
      "SELECT commission FROM counters WHERE id = ?1", "Insufficient commission"};
  static const AccountColumn kMobileUserBalance{
      "mobile_user", "UPDATE mobile_users SET balance = balance + ?1 WHERE id = ?2 AND balance + ?1 >= 0",
      "SELECT balance FROM mobile_users WHERE id = ?1", "The mobile user's balance is too low"};
  switch (account) {
    case Account::CounterBalance: return kCounterBalance;
    case Account::CounterCommission: return kCounterCommission;
    case Account::MobileUserBalance: break;
  }
  return kMobileUserBalance;
}

}  // namespace

void Ledger::post(Account account, std::int64_t owner_id, Paise delta, std::string_view kind, std::string_view remark,
                  const LocalTime& now) {
  const auto& column = column_of(account);
  db_.prepare(column.update_sql).bind(delta, owner_id).run();
  // The UPDATE tests the new balance in its own WHERE, so no earlier read can go stale. With a
  // balance of 500 and a delta of -700 no row matches, and the post is refused before any entry is
  // written. An unknown owner_id ends in the same refusal.
  if (db_.changes() != 1) throw unacceptable(column.shortfall);
  db_.prepare(
         "INSERT INTO ledger (account, account_id, delta, kind, remark, created_at, created_date) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
      .bind(column.ledger_name, owner_id, delta, kind, remark, now.date_time, now.date)
      .run();
}

Paise Ledger::balance(Account account, std::int64_t owner_id) {
  auto statement = db_.prepare(column_of(account).select_sql);
  statement.bind(owner_id);
  // An owner without a row reads as 0, not as an error.
  return statement.next_row() ? statement.integer(0) : 0;
}

Paise Ledger::sum_of_entries(Account account, std::int64_t owner_id) {
  auto statement = db_.prepare("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE account = ?1 AND account_id = ?2");
  statement.bind(column_of(account).ledger_name, owner_id);
  // SUM without GROUP BY answers with one row even when no entry matches, and COALESCE makes that
  // row 0, so the returned flag needs no check.
  statement.next_row();
  return statement.integer(0);
}

}  // namespace vantoria
