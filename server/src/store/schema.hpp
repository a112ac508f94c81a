#pragma once

namespace vantoria {

class SqliteConnection;

// The version migrate_schema brings a database to (its PRAGMA user_version).
inline constexpr int kSchemaVersion = 4;

// Brings the database file to the current schema (idempotent).
void migrate_schema(SqliteConnection& db);

}  // namespace vantoria
