#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vantoria {

class Database;

// The answer a counter was given for a request it marked with a key.
struct KeptAnswer {
  std::string request_digest;  // what was asked, so that a key reused for another request is caught
  std::string answer;          // the reply envelope as JSON text
};

// Whose keys they are: a counter's, or an admin's (the admin token's is
// admin 0). The two are kept apart, so ids of both may coincide.
struct KeyHolder {
  enum class Kind { Counter, Admin } kind;
  std::int64_t id;

  static KeyHolder counter(std::int64_t id) { return {Kind::Counter, id}; }
  static KeyHolder admin(std::int64_t id) { return {Kind::Admin, id}; }
};

// Request keys of the money actions, per counter or admin, with the answer
// each got.
// They are kept at least kKeptSeconds: longer than any terminal keeps trying
// a request whose answer it did not get.
class RequestKeys {
 public:
  static constexpr std::int64_t kKeptSeconds = 48 * 3600;

  explicit RequestKeys(Database& db) : db_(db) {}

  std::optional<KeptAnswer> find(const KeyHolder& holder, const std::string& key);
  // Call inside the transaction of what the answer reports.
  void keep(const KeyHolder& holder, const std::string& key, const KeptAnswer& kept, std::int64_t now_epoch);
  void forget_expired(std::int64_t now_epoch);

 private:
  Database& db_;
};

}  // namespace vantoria
