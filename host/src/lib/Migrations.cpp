#include "Migrations.h"

#include "SqliteDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>

namespace Migrations {

const std::vector<Migration> &terminalSchema()
{
    static const std::vector<Migration> migrations = {
        {1, QStringLiteral("create_initial_tables"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS charts (\n"
                        "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                        "    chart_name TEXT NOT NULL,\n"
                        "    b_number TEXT NOT NULL,\n"
                        "    b_amount TEXT NOT NULL,\n"
                        "    lead_no TEXT NOT NULL,\n"
                        "    sub_chart TEXT NOT NULL,\n"
                        "    UNIQUE(chart_name, b_number, lead_no, sub_chart)\n"
                        ");\n"
                        "CREATE TABLE IF NOT EXISTS tickets (\n"
                        "    ticket_id VARCHAR NOT NULL,\n"
                        "    ticket_data TEXT NOT NULL\n"
                        ");\n")},
        // A placement whose answer has not arrived, kept so that it can be
        // sent again with the same request key after a restart.
        {2, QStringLiteral("create_unsettled_placements"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS unsettled_placements (\n"
                        "    request_key TEXT PRIMARY KEY,\n"
                        "    request_json TEXT NOT NULL,\n"
                        "    ticket_json TEXT NOT NULL,\n"
                        "    created_at TEXT NOT NULL\n"
                        ");\n")},
        // The digits of each pending motor (kind "sp" or "mp"); its rows
        // are in charts.
        {3, QStringLiteral("create_pending_motors"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS pending_motors (\n"
                        "    kind TEXT PRIMARY KEY,\n"
                        "    digits TEXT NOT NULL\n"
                        ");\n")},
    };
    return migrations;
}

namespace {

QString checksumOf(const QString &script)
{
    return QString::fromLatin1(QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha384).toHex());
}

void applyPending(SqliteDatabase &database, const std::vector<Migration> &migrations)
{
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS _migrations (\n"
                                    "    version INTEGER PRIMARY KEY,\n"
                                    "    description TEXT NOT NULL,\n"
                                    "    installed_on TEXT NOT NULL,\n"
                                    "    success INTEGER NOT NULL,\n"
                                    "    checksum TEXT NOT NULL,\n"
                                    "    execution_time_ms REAL NOT NULL\n"
                                    ");"));
    for (const Migration &migration : migrations) {
        const QString checksum = checksumOf(migration.script);
        const QJsonArray applied = database.select(
            QStringLiteral("SELECT checksum, success FROM _migrations WHERE version = ?;"), {migration.version});
        if (!applied.isEmpty()) {
            const QJsonObject record = applied.first().toObject();
            if (record.value(QStringLiteral("success")).toInt() != 1)
                throw SqlError(
                    QStringLiteral("migration %1 is recorded as failed").arg(migration.version).toStdString());
            if (record.value(QStringLiteral("checksum")).toString() != checksum)
                throw SqlError(QStringLiteral("migration %1 was applied, but its script has changed since")
                                   .arg(migration.version)
                                   .toStdString());
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        database.execute(migration.script);
        database.execute(
            QStringLiteral("INSERT INTO _migrations (version, description, installed_on, success, checksum, "
                           "execution_time_ms) VALUES (?, ?, ?, 1, ?, ?);"),
            {migration.version, migration.description, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
             checksum, timer.nsecsElapsed() / 1e6});
    }
}

}

void apply(SqliteDatabase &database, const std::vector<Migration> &migrations)
{
    database.execute(QStringLiteral("BEGIN IMMEDIATE;"));
    try {
        applyPending(database, migrations);
        database.execute(QStringLiteral("COMMIT;"));
    } catch (...) {
        database.execute(QStringLiteral("ROLLBACK;"));
        throw;
    }
}

}
