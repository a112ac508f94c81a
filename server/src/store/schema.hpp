#pragma once

namespace vantoria {

class SqliteConnection;

// Brings the database file to the current schema (idempotent).
void migrate_schema(SqliteConnection& db);

}  // namespace vantoria
