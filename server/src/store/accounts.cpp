#include "store/accounts.hpp"

#include "domain/refusal.hpp"
#include "store/database.hpp"
#include "store/ledger.hpp"

namespace vantoria {
namespace {

const std::string kMobileUserColumns = "SELECT id, username, name, balance FROM mobile_users ";

MobileUser read_mobile_user(const Statement& row) { return {row.integer(0), row.text(1), row.text(2), row.integer(3)}; }

nlohmann::json mobile_user_json(const MobileUser& user) {
  return {{"id", user.id}, {"username", user.username}, {"name", user.name}, {"balance", amount_json(user.balance)}};
}

nlohmann::json read_mobile_user_rows(Statement& statement) {
  auto rows = nlohmann::json::array();
  while (statement.next_row()) rows.push_back(mobile_user_json(read_mobile_user(statement)));
  return rows;
}

}  // namespace

bool Accounts::username_taken(std::string_view username) {
  auto statement = db_.prepare(
      "SELECT 1 FROM counters WHERE lower(username) = lower(?1) "
      "UNION ALL SELECT 1 FROM mobile_users WHERE lower(username) = lower(?1)");
  statement.bind(username);
  return statement.next_row();
}

std::int64_t Accounts::create_counter(std::string_view username, std::string_view name,
                                      const std::string& password_hash, Paise opening_balance, const LocalTime& now) {
  Transaction transaction(db_);
  if (username_taken(username)) throw conflict("The username is already taken");
  const auto id =
      db_.prepare(
             "INSERT INTO counters (username, name, password_hash, created_at) VALUES (?1, ?2, ?3, ?4) RETURNING id")
          .bind(username, name, password_hash, now.date_time)
          .single_integer();
  if (opening_balance > 0)
    ledger_.post(Account::CounterBalance, id, opening_balance, "opening", "Opening balance", now);
  transaction.commit();
  return id;
}

std::optional<Counter> Accounts::find_counter(std::string_view username) {
  auto statement = db_.prepare("SELECT id, username, name FROM counters WHERE username = ?1");
  statement.bind(username);
  if (!statement.next_row()) return std::nullopt;
  return Counter{statement.integer(0), statement.text(1), statement.text(2)};
}

Counter Accounts::counter(std::int64_t id) {
  auto statement = db_.prepare("SELECT id, username, name FROM counters WHERE id = ?1");
  statement.bind(id);
  if (!statement.next_row()) throw not_found("Counter not found");
  return Counter{statement.integer(0), statement.text(1), statement.text(2)};
}

std::optional<std::string> Accounts::password_hash(std::int64_t counter_id) {
  auto statement = db_.prepare("SELECT password_hash FROM counters WHERE id = ?1");
  statement.bind(counter_id);
  if (!statement.next_row()) return std::nullopt;
  return statement.text(0);
}

void Accounts::set_password_hash(std::int64_t counter_id, const std::string& password_hash) {
  db_.prepare("UPDATE counters SET password_hash = ?1 WHERE id = ?2").bind(password_hash, counter_id).run();
}

void Accounts::forget_expired_sessions(std::int64_t now_epoch) {
  db_.prepare("DELETE FROM sessions WHERE expires_at <= ?1").bind(now_epoch).run();
}

void Accounts::open_session(const std::string& digest, std::int64_t counter_id, std::int64_t expires_at) {
  db_.prepare("INSERT INTO sessions (token_digest, counter_id, expires_at) VALUES (?1, ?2, ?3)")
      .bind(Blob{digest}, counter_id, expires_at)
      .run();
}

void Accounts::end_other_sessions(std::int64_t counter_id, const std::string& keep_digest) {
  db_.prepare("DELETE FROM sessions WHERE counter_id = ?1 AND token_digest != ?2")
      .bind(counter_id, Blob{keep_digest})
      .run();
}

std::optional<std::int64_t> Accounts::session_owner(const std::string& digest, std::int64_t now_epoch,
                                                    std::int64_t lifetime_seconds) {
  std::int64_t owner = 0, expires_at = 0;
  {
    auto statement =
        db_.prepare("SELECT counter_id, expires_at FROM sessions WHERE token_digest = ?1 AND expires_at > ?2");
    statement.bind(Blob{digest}, now_epoch);
    if (!statement.next_row()) return std::nullopt;
    owner = statement.integer(0);
    expires_at = statement.integer(1);
  }
  // The end moves at most once a minute, so that most requests only read.
  constexpr std::int64_t kRenewalStep = 60;
  const std::int64_t renewed = now_epoch + lifetime_seconds;
  if (renewed - expires_at >= kRenewalStep)
    db_.prepare("UPDATE sessions SET expires_at = ?1 WHERE token_digest = ?2").bind(renewed, Blob{digest}).run();
  return owner;
}

std::int64_t Accounts::add_mobile_user(std::int64_t counter_id, std::string_view username, std::string_view name,
                                       const std::string& password_hash, const LocalTime& now) {
  if (username_taken(username)) throw conflict("The username is already taken");
  return db_
      .prepare(
          "INSERT INTO mobile_users (counter_id, username, name, password_hash, created_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id")
      .bind(counter_id, username, name, password_hash, now.date_time)
      .single_integer();
}

std::optional<MobileUser> Accounts::mobile_user(std::int64_t counter_id, std::int64_t mobile_user_id) {
  auto statement = db_.prepare(kMobileUserColumns + "WHERE id = ?1 AND counter_id = ?2 AND deleted_at IS NULL");
  statement.bind(mobile_user_id, counter_id);
  if (!statement.next_row()) return std::nullopt;
  return read_mobile_user(statement);
}

std::optional<MobileUser> Accounts::mobile_user_named(std::int64_t counter_id, std::string_view username) {
  auto statement = db_.prepare(kMobileUserColumns + "WHERE username = ?1 AND counter_id = ?2 AND deleted_at IS NULL");
  statement.bind(username, counter_id);
  if (!statement.next_row()) return std::nullopt;
  return read_mobile_user(statement);
}

std::optional<std::int64_t> Accounts::mobile_user_owner(std::string_view username) {
  auto statement = db_.prepare("SELECT counter_id FROM mobile_users WHERE username = ?1 AND deleted_at IS NULL");
  statement.bind(username);
  if (!statement.next_row()) return std::nullopt;
  return statement.integer(0);
}

nlohmann::json Accounts::mobile_user_rows(std::int64_t counter_id, const PageRequest& page) {
  auto statement =
      db_.prepare(kMobileUserColumns + "WHERE counter_id = ?1 AND deleted_at IS NULL ORDER BY id LIMIT ?2 OFFSET ?3");
  statement.bind(counter_id, page.length, page.offset());
  return read_mobile_user_rows(statement);
}

nlohmann::json Accounts::all_mobile_user_rows(std::int64_t counter_id) {
  auto statement = db_.prepare(kMobileUserColumns + "WHERE counter_id = ?1 AND deleted_at IS NULL ORDER BY id");
  statement.bind(counter_id);
  return read_mobile_user_rows(statement);
}

std::int64_t Accounts::count_mobile_users(std::int64_t counter_id) {
  auto statement = db_.prepare("SELECT COUNT(*) FROM mobile_users WHERE counter_id = ?1 AND deleted_at IS NULL");
  statement.bind(counter_id);
  statement.next_row();
  return statement.integer(0);
}

void Accounts::set_mobile_user_password_hash(std::int64_t mobile_user_id, const std::string& password_hash) {
  db_.prepare("UPDATE mobile_users SET password_hash = ?1 WHERE id = ?2").bind(password_hash, mobile_user_id).run();
}

void Accounts::mark_mobile_user_deleted(std::int64_t mobile_user_id, const LocalTime& now) {
  db_.prepare("UPDATE mobile_users SET deleted_at = ?1 WHERE id = ?2").bind(now.date_time, mobile_user_id).run();
}

void Accounts::end_sessions(std::int64_t counter_id) {
  db_.prepare("DELETE FROM sessions WHERE counter_id = ?1").bind(counter_id).run();
}

void Accounts::record_login(std::int64_t counter_id, const LocalTime& now) {
  db_.prepare("UPDATE counters SET last_login_at = ?1 WHERE id = ?2").bind(now.date_time, counter_id).run();
}

bool Accounts::disabled(std::int64_t counter_id) {
  auto statement = db_.prepare("SELECT disabled FROM counters WHERE id = ?1");
  statement.bind(counter_id);
  return statement.next_row() && statement.integer(0) != 0;
}

void Accounts::set_disabled(std::int64_t counter_id, bool disabled) {
  db_.prepare("UPDATE counters SET disabled = ?1 WHERE id = ?2").bind(disabled ? 1 : 0, counter_id).run();
}

}  // namespace vantoria
