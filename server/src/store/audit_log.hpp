#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/local_clock.hpp"
#include "domain/page_request.hpp"

namespace vantoria {

class Database;

// One admin call as the audit log keeps it. `admin_id` is empty for the
// admin token (and for a login that named no admin).
struct AuditEntry {
  std::optional<std::int64_t> admin_id;
  std::string admin;           // the admin's user name
  std::string role;            // "operator", "clerk", or empty when unknown
  std::string action;          // the path called
  std::string request_digest;  // hex digest of the path and request object, secrets left out
  std::string outcome;         // "ok" or "refused: <message>"
  std::string detail;          // short JSON of the ids the reply named, or empty
};

// Empty fields filter nothing; dates are "YYYY-MM-DD", inclusive.
struct AuditFilter {
  std::string from;
  std::string to;
  std::string admin;
  std::string action;
};

// What admins did, newest first. Entries are written inside the
// transaction of what they record, so each stands or falls with it.
class AuditLog {
 public:
  explicit AuditLog(Database& db) : db_(db) {}

  std::int64_t write(const AuditEntry& entry, const LocalTime& now);
  // Rows {id, at, admin, role, action, request_digest, outcome, detail};
  // every matching row without a page.
  nlohmann::json rows(const AuditFilter& filter, const std::optional<PageRequest>& page);
  std::int64_t count(const AuditFilter& filter);

 private:
  Database& db_;
};

}  // namespace vantoria
