/*
 * Picks the engine from the location's prefix and gives store work its transaction scope: opened
 * on construction, committed explicitly, otherwise rolled back on destruction.
 */
#include "store/database.hpp"

#include "store/postgres.hpp"
#include "store/sqlite.hpp"

namespace vantoria {

bool names_postgres(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> open_database(const std::string& location) {
  if (names_postgres(location)) return std::make_unique<PostgresDatabase>(location);
  return std::make_unique<SqliteDatabase>(location);
}

Transaction::Transaction(Database& db) : db_(db), nested_(db.in_transaction()) {
  if (nested_) db_.execute("SAVEPOINT nested");
  else db_.begin();
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    // ROLLBACK TO undoes the work but leaves the savepoint standing, so RELEASE has to follow to
    // remove it.
    db_.execute(nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
  } catch (const DatabaseError&) {
    // The connection already ended the transaction (a full disk, a lost
    // connection).
  }
}

void Transaction::commit() {
  db_.execute(nested_ ? "RELEASE nested" : "COMMIT");
  // Reached only if the statement did not throw; after a failed COMMIT the destructor still rolls
  // back.
  open_ = false;
}

}  // namespace vantoria
