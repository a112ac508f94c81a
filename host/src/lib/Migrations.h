#pragma once

#include <QString>

#include <vector>

class SqliteDatabase;

struct Migration
{
    int version;
    QString description;
    QString script;
};

namespace Migrations {

// The schema of the terminal's own database, oldest first. An applied
// version's script never changes; a schema change is a new version.
const std::vector<Migration> &terminalSchema();

// Applies, in one transaction, every migration not yet recorded in the
// database's bookkeeping table and records it. Throws SqlError when an
// applied version's script has changed or a script fails.
void apply(SqliteDatabase &database, const std::vector<Migration> &migrations);

}
