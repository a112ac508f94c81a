/*
 * Moves points between a counter, the operator and mobile users, and reads the lists of those
 * movements. A move posts signed amounts to the ledger and, for transfers and withdrawals, also
 * writes a row for the lists. Requests take two steps: the opening call stores a pending row and
 * debits the counter at once if points are to leave it, then the deciding call settles the row and
 * posts only what is still owed. The list methods first count the whole range into `total`, then
 * read one page, newest first. Ledger entries and rows stay in step only through the caller's
 * transaction.
 */
#include "store/money_movements.hpp"

#include "domain/refusal.hpp"
#include "store/accounts.hpp"
#include "store/database.hpp"
#include "store/ledger.hpp"

namespace vantoria {
namespace {

// These words are stored, not just shown: they fill the party column and also stand as sender or
// receiver. decide_transfer() finds the direction by comparing the two columns, and
// transfer_rows() filters on the same literals, so a changed spelling would no longer match the
// rows already stored.
const char* party_name(OperatorParty party) { return party == OperatorParty::Admin ? "admin" : "distributor"; }

// The SQL must take the counter as ?1 and the first and last day as ?2 and ?3. A COUNT without
// GROUP BY yields one row even when nothing matches, so next_row() goes untested and an empty
// range gives 0.
std::int64_t count_rows(Database& db, const std::string& sql, std::int64_t counter_id, const DateRange& range) {
  auto statement = db.prepare(sql);
  statement.bind(counter_id, range.from, range.to);
  statement.next_row();
  return statement.integer(0);
}

}  // namespace

// Writes the list row alone; balances are left to the calling method. The default status marks a
// transfer that is complete at once, while open_transfer() passes "pending" and returns the id
// that decide_transfer() later needs.
std::int64_t MoneyMovements::record_transfer(const Counter& counter, const char* party, const std::string& sender,
                                             const std::string& receiver, Paise amount, const std::string& remarks,
                                             const LocalTime& now, const char* status) {
  return db_
      .prepare(
          "INSERT INTO transfers (counter_id, party, sender, receiver, amount, remarks, status, created_at, "
          "created_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) RETURNING id")
      .bind(counter.id, party, sender, receiver, amount, remarks, status, now.date_time, now.date)
      .single_integer();
}

// Settled at once: 500 points post -500 to the counter, and the row is stored as a success, so
// decide_transfer(), which looks for pending rows, cannot touch it afterwards.
void MoneyMovements::send_to_operator(const Counter& counter, OperatorParty party, Paise amount,
                                      const std::string& remarks, const LocalTime& now) {
  ledger_.post(Account::CounterBalance, counter.id, -amount, "transfer", std::string("To ") + party_name(party), now);
  record_transfer(counter, party_name(party), counter.username, party_name(party), amount, remarks, now);
}

void MoneyMovements::receive_from_operator(const Counter& counter, OperatorParty party, Paise amount,
                                           const std::string& remarks, const LocalTime& now) {
  ledger_.post(Account::CounterBalance, counter.id, amount, "transfer", std::string("From ") + party_name(party), now);
  record_transfer(counter, party_name(party), party_name(party), counter.username, amount, remarks, now);
}

void MoneyMovements::credit_mobile_user(const Counter& counter, const MobileUser& user, Paise amount,
                                        const std::string& remarks, const LocalTime& now) {
  // Equal and opposite entries keep the sum of both balances unchanged: 500 points post -500 to
  // the counter and +500 to the user. Each entry's remark names the other side.
  ledger_.post(Account::CounterBalance, counter.id, -amount, "transfer", "To " + user.username, now);
  ledger_.post(Account::MobileUserBalance, user.id, amount, "transfer", "From " + counter.username, now);
  record_transfer(counter, "mobile_user", counter.username, user.username, amount, remarks, now);
}

// Mirrors credit_mobile_user(). The party stays "mobile_user" either way, so only the order of
// sender and receiver in the row tells a debit from a credit.
void MoneyMovements::debit_mobile_user(const Counter& counter, const MobileUser& user, Paise amount,
                                       const std::string& remarks, const LocalTime& now) {
  ledger_.post(Account::MobileUserBalance, user.id, -amount, "transfer", "To " + counter.username, now);
  ledger_.post(Account::CounterBalance, counter.id, amount, "transfer", "From " + user.username, now);
  record_transfer(counter, "mobile_user", user.username, counter.username, amount, remarks, now);
}

std::int64_t MoneyMovements::open_transfer(const Counter& counter, OperatorParty party, TransferDirection direction,
                                           Paise amount, const std::string& remarks, const LocalTime& now) {
  const std::string operator_name = party_name(party);
  // Points from the operator are not posted yet; the row alone waits, so a rejection has nothing
  // to undo.
  if (direction == TransferDirection::FromOperator)
    return record_transfer(counter, party_name(party), operator_name, counter.username, amount, remarks, now,
                           "pending");
  // Debited at the opening, so that the counter's balance no longer includes points promised to
  // the operator while the request waits.
  ledger_.post(Account::CounterBalance, counter.id, -amount, "transfer", "Held for a transfer to " + operator_name,
               now);
  return record_transfer(counter, party_name(party), counter.username, operator_name, amount, remarks, now, "pending");
}

void MoneyMovements::decide_transfer(std::int64_t transfer_id, bool accept, const LocalTime& now) {
  // Decided by one statement, so that two decisions at once (on two server
  // instances) cannot both find it pending.
  auto pending = db_.prepare(
      "UPDATE transfers SET status = ?1, decided_at = ?2 "
      "WHERE id = ?3 AND status = 'pending' AND party <> 'mobile_user' RETURNING counter_id, party, sender, amount");
  pending.bind(accept ? "success" : "rejected", now.date_time, transfer_id);
  // An unknown id, a transfer already decided and a mobile user's transfer all return no row and
  // end in the same refusal. Nothing has been posted by then.
  if (!pending.next_row()) throw not_found("No pending transfer with that id");
  // The columns belong to the statement's current row, so they are copied into locals before run()
  // and the ledger postings that follow.
  const auto counter_id = pending.integer(0);
  const auto party = pending.text(1);
  // The direction follows from the row itself: open_transfer() stores the party's name as sender
  // only when the operator gives the points.
  const bool from_operator = pending.text(2) == party;
  const auto amount = pending.integer(3);
  pending.run();
  // Two of the four outcomes post. For 500 points, an accepted transfer from the operator adds 500
  // now, and a rejected one to the operator adds 500 to cancel the -500 of its opening. In the
  // other two the balance is already right.
  if (accept && from_operator)
    ledger_.post(Account::CounterBalance, counter_id, amount, "transfer", "From " + party, now);
  if (!accept && !from_operator)
    ledger_.post(Account::CounterBalance, counter_id, amount, "transfer", "Transfer to " + party + " rejected", now);
}

// Moves the amount between two accounts of the same counter, so both entries carry the same id and
// only the account differs. No transfer row is written; the conversion shows in commission_rows()
// through its ledger entry.
void MoneyMovements::convert_commission(const Counter& counter, Paise amount, const LocalTime& now) {
  ledger_.post(Account::CounterCommission, counter.id, -amount, "converted", "Converted to play points", now);
  ledger_.post(Account::CounterBalance, counter.id, amount, "converted", "From commission", now);
}

// The amount leaves the balance before anyone decides. The returned id is what decide_withdrawal()
// expects.
std::int64_t MoneyMovements::request_withdrawal(const Counter& counter, Paise amount, const LocalTime& now) {
  ledger_.post(Account::CounterBalance, counter.id, -amount, "withdrawal", "Held for a withdrawal request", now);
  return db_
      .prepare(
          "INSERT INTO withdrawals (counter_id, amount, status, created_at, created_date) "
          "VALUES (?1, ?2, 'pending', ?3, ?4) RETURNING id")
      .bind(counter.id, amount, now.date_time, now.date)
      .single_integer();
}

void MoneyMovements::decide_withdrawal(std::int64_t withdrawal_id, bool accept, const LocalTime& now) {
  // The status test and the change are one statement, as in decide_transfer(), so a second
  // decision finds no pending row and cannot return the held amount twice.
  auto pending = db_.prepare(
      "UPDATE withdrawals SET status = ?1, decided_at = ?2 WHERE id = ?3 AND status = 'pending' "
      "RETURNING counter_id, amount");
  pending.bind(accept ? "accepted" : "rejected", now.date_time, withdrawal_id);
  if (!pending.next_row()) throw not_found("No pending withdrawal with that id");
  const auto counter_id = pending.integer(0);
  const auto amount = pending.integer(1);
  pending.run();
  // Accepting posts nothing, since the request has already debited the counter. Rejecting 300
  // points posts +300 against the earlier -300.
  if (!accept) ledger_.post(Account::CounterBalance, counter_id, amount, "withdrawal", "Withdrawal rejected", now);
}

nlohmann::json MoneyMovements::transfer_rows(std::int64_t counter_id, const std::string& party_filter,
                                             const DateRange& range, const PageRequest& page, std::int64_t& total) {
  // ?4 selects the kind of party, ?5 a mobile user's name when filtering by one.
  const std::string filter =
      "FROM transfers WHERE counter_id = ?1 AND created_date BETWEEN ?2 AND ?3 AND (?4 = 'all' OR "
      "(?4 = 'mobile_user' AND party = 'mobile_user' AND (sender = ?5 OR receiver = ?5)) OR "
      "(?4 <> 'mobile_user' AND party = ?4)) ";
  // A filter other than the three fixed words is taken as a mobile user's name. "Admin" becomes
  // 'admin' and matches the party column; "ravi" leaves 'mobile_user' in ?4 and is matched through
  // ?5 against sender or receiver.
  std::string party = "mobile_user";
  if (party_filter == "All") party = "all";
  if (party_filter == "Admin") party = "admin";
  if (party_filter == "Distributor") party = "distributor";

  auto count = db_.prepare("SELECT COUNT(*) " + filter);
  // ?5 occurs in the shared filter text, so it is bound even when ?4 makes it irrelevant.
  count.bind(counter_id, range.from, range.to, party, party_filter);
  count.next_row();
  total = count.integer(0);

  // Ids order the page because several transfers may share one created_at; the order then stays
  // fixed from page to page.
  auto statement = db_.prepare("SELECT created_at, amount, sender, receiver, remarks, status " + filter +
                               "ORDER BY id DESC LIMIT ?6 OFFSET ?7");
  statement.bind(counter_id, range.from, range.to, party, party_filter, page.length, page.offset());
  auto rows = nlohmann::json::array();
  while (statement.next_row())
    rows.push_back({{"created_at", statement.text(0)},
                    {"balance", amount_json(statement.integer(1))},
                    {"from", statement.text(2)},
                    {"to", statement.text(3)},
                    {"message", statement.text(4)},
                    {"status", statement.text(5)}});
  return rows;
}

nlohmann::json MoneyMovements::commission_rows(std::int64_t counter_id, const DateRange& range, const PageRequest& page,
                                               std::int64_t& total) {
  const std::string filter =
      "FROM ledger WHERE account = 'commission' AND account_id = ?1 AND created_date BETWEEN ?2 AND ?3 ";
  // Counts the entries of the whole range, not of the page, so the caller can work out how many
  // pages there are.
  total = count_rows(db_, "SELECT COUNT(*) " + filter, counter_id, range);
  // The page's entries are picked from the index alone (it holds their
  // ids); only those few are read, not every entry of the range.
  auto statement = db_.prepare("SELECT created_at, delta, kind, remark FROM ledger WHERE id IN (SELECT id " + filter +
                               "ORDER BY id DESC LIMIT ?4 OFFSET ?5) ORDER BY id DESC");
  statement.bind(counter_id, range.from, range.to, page.length, page.offset());
  auto rows = nlohmann::json::array();
  // Amounts are shown without their sign: a conversion stored as -2500 is listed as 2500, and the
  // type column tells it from commission earned.
  while (statement.next_row())
    rows.push_back({{"created_at", statement.text(0)},
                    {"amount", amount_json(std::abs(statement.integer(1)))},
                    {"type", statement.text(2)},
                    {"remark", statement.text(3)}});
  return rows;
}

nlohmann::json MoneyMovements::withdrawal_rows(std::int64_t counter_id, const DateRange& range, const PageRequest& page,
                                               std::int64_t& total) {
  const std::string filter = "FROM withdrawals WHERE counter_id = ?1 AND created_date BETWEEN ?2 AND ?3 ";
  total = count_rows(db_, "SELECT COUNT(*) " + filter, counter_id, range);
  auto statement =
      db_.prepare("SELECT id, created_at, amount, status " + filter + "ORDER BY id DESC LIMIT ?4 OFFSET ?5");
  statement.bind(counter_id, range.from, range.to, page.length, page.offset());
  auto rows = nlohmann::json::array();
  while (statement.next_row())
    rows.push_back({{"id", statement.integer(0)},
                    {"created_at", statement.text(1)},
                    {"amount", amount_json(statement.integer(2))},
                    {"status", statement.text(3)}});
  return rows;
}

// Gives one row for each day with tickets, summed over that day's tickets; days without a ticket
// do not appear.
nlohmann::json MoneyMovements::business_rows(std::int64_t counter_id, const DateRange& range, const PageRequest& page,
                                             std::int64_t& total) {
  const std::string filter = "FROM tickets WHERE counter_id = ?1 AND bid_date BETWEEN ?2 AND ?3 ";
  // Pages are made of days, so days are counted: 40 tickets over 3 days give a total of 3. A plain
  // COUNT(*) would promise pages that do not exist.
  total = count_rows(db_, "SELECT COUNT(DISTINCT bid_date) " + filter, counter_id, range);
  auto statement = db_.prepare("SELECT bid_date, SUM(amount), SUM(win_amount), SUM(commission) " + filter +
                               "GROUP BY bid_date ORDER BY bid_date DESC LIMIT ?4 OFFSET ?5");
  statement.bind(counter_id, range.from, range.to, page.length, page.offset());
  auto rows = nlohmann::json::array();
  while (statement.next_row())
    rows.push_back({{"bid_date", statement.text(0)},
                    {"total_amount", amount_json(statement.integer(1))},
                    {"total_win_amount", amount_json(statement.integer(2))},
                    {"total_commission", amount_json(statement.integer(3))}});
  return rows;
}

}  // namespace vantoria
