#pragma once

namespace vantoria {

class SqliteConnection;

// The version migrate_schema brings a database to (its PRAGMA user_version).
inline constexpr int kSchemaVersion = 5;

// Brings the database file to the current schema (idempotent); to an
// earlier version `up_to`, as an earlier server would have left it.
void migrate_schema(SqliteConnection& db, int up_to = kSchemaVersion);

}  // namespace vantoria
