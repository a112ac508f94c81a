#pragma once

namespace vantoria {

class Database;

// Brings a PostgreSQL database to the current schema (idempotent; safe when
// several server instances start at once).
void migrate_postgres_schema(Database& db);

}  // namespace vantoria
