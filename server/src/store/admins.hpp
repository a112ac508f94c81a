#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/admin_role.hpp"
#include "domain/local_clock.hpp"

namespace vantoria {

class Database;

// Someone of the back office. The admin token acts as an operator with id 0
// named "token" (kTokenAdmin), which no row of the store is.
struct Admin {
  std::int64_t id = 0;
  std::string username;
  std::string name;
  AdminRole role = AdminRole::Clerk;
};

inline const Admin kTokenAdmin{0, "token", "token", AdminRole::Operator};

struct AdminLogin {
  Admin admin;
  std::string password_hash;
};

// Admins and their login sessions; a session is kept as the digest of its
// cookie token only, and its end slides with use as a counter's does.
class Admins {
 public:
  explicit Admins(Database& db) : db_(db) {}

  // Refuses a taken user name (409).
  std::int64_t create(std::string_view username, std::string_view name, const std::string& password_hash,
                      AdminRole role, const LocalTime& now);
  std::optional<AdminLogin> find_login(std::string_view username);

  void open_session(const std::string& digest, std::int64_t admin_id, std::int64_t expires_at);
  // The admin of a session not yet expired at `now_epoch`; moves its end to
  // `lifetime_seconds` after now (at most once a minute).
  std::optional<Admin> session_admin(const std::string& digest, std::int64_t now_epoch, std::int64_t lifetime_seconds);
  void end_session(const std::string& digest);
  void forget_expired_sessions(std::int64_t now_epoch);

 private:
  Database& db_;
};

}  // namespace vantoria
