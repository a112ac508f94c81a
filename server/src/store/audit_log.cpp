/*
 * Appends admin calls to the audit log and reads them back by filter. Listing and counting use the
 * same conditions and bind the filter in the same order, so a count fits the rows it belongs to.
 */
#include "store/audit_log.hpp"

#include <limits>

#include "store/database.hpp"

namespace vantoria {
namespace {

// Parameters ?1 to ?4: from, to, admin, action; an empty one matches all.
constexpr const char* kFilter =
    "FROM audit_log WHERE (CAST(?1 AS TEXT) = '' OR at >= ?1) "
    "AND (CAST(?2 AS TEXT) = '' OR substr(at, 1, 10) <= ?2) "
    "AND (CAST(?3 AS TEXT) = '' OR admin = ?3) AND (CAST(?4 AS TEXT) = '' OR action = ?4) ";

}  // namespace

std::int64_t AuditLog::write(const AuditEntry& entry, const LocalTime& now) {
  // Opens no transaction of its own, so the entry joins whichever one the caller has open on this
  // database.
  return db_
      .prepare(
          "INSERT INTO audit_log (at, admin_id, admin, role, action, request_digest, outcome, detail) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id")
      .bind(now.date_time, entry.admin_id, entry.admin, entry.role, entry.action, entry.request_digest, entry.outcome,
            entry.detail)
      .single_integer();
}

nlohmann::json AuditLog::rows(const AuditFilter& filter, const std::optional<PageRequest>& page) {
  // Without a page the largest limit and offset 0 let the same SQL return all matches.
  const auto limit = page ? page->length : std::numeric_limits<std::int64_t>::max();
  const auto offset = page ? page->offset() : 0;
  // The end date is compared with only the first ten characters of `at`, so "2024-05-01" includes
  // entries from late that day; comparing the whole text would drop them, as a longer text sorts
  // after its own prefix.
  auto statement = db_.prepare(std::string("SELECT id, at, admin, role, action, request_digest, outcome, detail ") +
                               kFilter + "ORDER BY id DESC LIMIT ?5 OFFSET ?6");
  statement.bind(filter.from, filter.to, filter.admin, filter.action, limit, offset);
  auto rows = nlohmann::json::array();
  while (statement.next_row())
    rows.push_back({{"id", statement.integer(0)},
                    {"at", statement.text(1)},
                    {"admin", statement.text(2)},
                    {"role", statement.text(3)},
                    {"action", statement.text(4)},
                    {"request_digest", statement.text(5)},
                    {"outcome", statement.text(6)},
                    {"detail", statement.text(7)}});
  return rows;
}

std::int64_t AuditLog::count(const AuditFilter& filter) {
  // Binds only ?1 to ?4, since the limit and offset belong to rows().
  return db_.prepare(std::string("SELECT COUNT(*) ") + kFilter)
      .bind(filter.from, filter.to, filter.admin, filter.action)
      .single_integer();
}

}  // namespace vantoria
