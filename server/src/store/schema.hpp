#pragma once

namespace vantoria {

class Database;

// The version migrate_schema brings a database to (its PRAGMA user_version).
inline constexpr int kSchemaVersion = 9;

// Brings the database to the current schema (idempotent); a SQLite file to
// an earlier version `up_to`, as an earlier server would have left it.
void migrate_schema(Database& db, int up_to = kSchemaVersion);

}  // namespace vantoria
