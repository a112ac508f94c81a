#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "domain/local_clock.hpp"
#include "domain/money.hpp"
#include "domain/page_request.hpp"

namespace vantoria {

class Database;
class Ledger;

struct Counter {
  std::int64_t id = 0;
  std::string username;
  std::string name;
};

struct MobileUser {
  std::int64_t id = 0;
  std::string username;
  std::string name;
  Paise balance = 0;
};

// Counters, their login sessions and the mobile users they refer.
class Accounts {
 public:
  Accounts(Database& db, Ledger& ledger) : db_(db), ledger_(ledger) {}

  std::int64_t create_counter(std::string_view username, std::string_view name, const std::string& password_hash,
                              Paise opening_balance, const LocalTime& now);
  std::optional<Counter> find_counter(std::string_view username);
  Counter counter(std::int64_t id);
  std::optional<std::string> password_hash(std::int64_t counter_id);
  void set_password_hash(std::int64_t counter_id, const std::string& password_hash);

  void open_session(const std::string& digest, std::int64_t counter_id, std::int64_t expires_at);
  void forget_expired_sessions(std::int64_t now_epoch);
  // The counter of a session not yet expired at `now_epoch`. Each use
  // moves the session's end to `lifetime_seconds` after it (sliding
  // expiry): a counter working through a long shop day stays logged in,
  // a token left unused for the lifetime ends.
  std::optional<std::int64_t> session_owner(const std::string& digest, std::int64_t now_epoch,
                                            std::int64_t lifetime_seconds);
  // Ends every session of the counter but the one with `keep_digest`.
  void end_other_sessions(std::int64_t counter_id, const std::string& keep_digest);
  // Ends every session of the counter.
  void end_sessions(std::int64_t counter_id);
  void record_login(std::int64_t counter_id, const LocalTime& now);
  // A disabled counter cannot log in.
  bool disabled(std::int64_t counter_id);
  void set_disabled(std::int64_t counter_id, bool disabled);

  std::int64_t add_mobile_user(std::int64_t counter_id, std::string_view username, std::string_view name,
                               const std::string& password_hash, const LocalTime& now);
  // Only the counter's own, undeleted users are ever found.
  std::optional<MobileUser> mobile_user(std::int64_t counter_id, std::int64_t mobile_user_id);
  std::optional<MobileUser> mobile_user_named(std::int64_t counter_id, std::string_view username);
  // The counter that refers the (undeleted) mobile user of that name.
  std::optional<std::int64_t> mobile_user_owner(std::string_view username);
  nlohmann::json mobile_user_rows(std::int64_t counter_id, const PageRequest& page);
  nlohmann::json all_mobile_user_rows(std::int64_t counter_id);
  std::int64_t count_mobile_users(std::int64_t counter_id);
  void set_mobile_user_password_hash(std::int64_t mobile_user_id, const std::string& password_hash);
  void mark_mobile_user_deleted(std::int64_t mobile_user_id, const LocalTime& now);

 private:
  bool username_taken(std::string_view username);

  Database& db_;
  Ledger& ledger_;
};

}  // namespace vantoria
