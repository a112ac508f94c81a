/*
 * Stores back office accounts and their login sessions. A login reads the account with its
 * password hash, a session is then opened under the token's digest, and each later request finds
 * the admin through that digest and may push the session's end forward.
 */
#include "store/admins.hpp"

#include "domain/refusal.hpp"
#include "store/database.hpp"

namespace vantoria {
namespace {

// Expects id, username, name and role as the first four columns; both callers put their extra
// column at index 4. A stored role that does not parse becomes Clerk.
Admin read_admin(const Statement& row) {
  return {row.integer(0), row.text(1), row.text(2), parse_admin_role(row.text(3)).value_or(AdminRole::Clerk)};
}

}  // namespace

std::int64_t Admins::create(std::string_view username, std::string_view name, const std::string& password_hash,
                            AdminRole role, const LocalTime& now) {
  // The name check and the insert share one transaction, and a taken name throws before anything
  // is written. Names differing only in case collide: "Asha" is refused once "asha" exists.
  Transaction transaction(db_);
  {
    auto taken = db_.prepare("SELECT 1 FROM admins WHERE lower(username) = lower(?1)");
    if (taken.bind(username).next_row()) throw conflict("The username is already taken");
  }
  const auto id = db_.prepare(
                         "INSERT INTO admins (username, name, password_hash, role, created_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id")
                      .bind(username, name, password_hash, admin_role_name(role), now.date_time)
                      .single_integer();
  transaction.commit();
  return id;
}

std::optional<AdminLogin> Admins::find_login(std::string_view username) {
  auto statement = db_.prepare("SELECT id, username, name, role, password_hash FROM admins WHERE username = ?1");
  statement.bind(username);
  if (!statement.next_row()) return std::nullopt;
  return AdminLogin{read_admin(statement), statement.text(4)};
}

void Admins::open_session(const std::string& digest, std::int64_t admin_id, std::int64_t expires_at) {
  // The digest is bound as a Blob; lookups, renewals and deletes wrap it the same way and must
  // continue to match.
  db_.prepare("INSERT INTO admin_sessions (token_digest, admin_id, expires_at) VALUES (?1, ?2, ?3)")
      .bind(Blob{digest}, admin_id, expires_at)
      .run();
}

std::optional<Admin> Admins::session_admin(const std::string& digest, std::int64_t now_epoch,
                                           std::int64_t lifetime_seconds) {
  std::optional<Admin> admin;
  std::int64_t expires_at = 0;
  {
    // A session ending exactly at `now_epoch` is already over, which agrees with the `<=` in
    // forget_expired_sessions.
    auto statement = db_.prepare(
        "SELECT a.id, a.username, a.name, a.role, s.expires_at FROM admin_sessions s "
        "JOIN admins a ON a.id = s.admin_id WHERE s.token_digest = ?1 AND s.expires_at > ?2");
    statement.bind(Blob{digest}, now_epoch);
    if (!statement.next_row()) return std::nullopt;
    admin = read_admin(statement);
    expires_at = statement.integer(4);
  }
  constexpr std::int64_t kRenewalStep = 60;
  const std::int64_t renewed = now_epoch + lifetime_seconds;
  // Spares a write on each request. With a lifetime of 3600, a session renewed at 1000 ends at
  // 4600; at 1059 the gain is 59 and nothing is written, at 1060 it is 60 and the end moves to
  // 4660.
  if (renewed - expires_at >= kRenewalStep)
    db_.prepare("UPDATE admin_sessions SET expires_at = ?1 WHERE token_digest = ?2").bind(renewed, Blob{digest}).run();
  return admin;
}

void Admins::end_session(const std::string& digest) {
  db_.prepare("DELETE FROM admin_sessions WHERE token_digest = ?1").bind(Blob{digest}).run();
}

void Admins::forget_expired_sessions(std::int64_t now_epoch) {
  db_.prepare("DELETE FROM admin_sessions WHERE expires_at <= ?1").bind(now_epoch).run();
}

}  // namespace vantoria
