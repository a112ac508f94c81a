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

// Request keys of the money actions, per counter, with the answer each got.
// They are kept at least kKeptSeconds: longer than any terminal keeps trying
// a request whose answer it did not get.
class RequestKeys {
 public:
  static constexpr std::int64_t kKeptSeconds = 48 * 3600;
  // The owner of the operator's own keys (the back office's money actions),
  // kept apart from every counter's.
  static constexpr std::int64_t kOperator = 0;

  explicit RequestKeys(Database& db) : db_(db) {}

  std::optional<KeptAnswer> find(std::int64_t counter_id, const std::string& key);
  // Call inside the transaction of what the answer reports.
  void keep(std::int64_t counter_id, const std::string& key, const KeptAnswer& kept, std::int64_t now_epoch);
  void forget_expired(std::int64_t now_epoch);

 private:
  Database& db_;
};

}  // namespace vantoria
