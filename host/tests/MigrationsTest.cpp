/*
 * Applies schema migrations to a database file in a temporary folder and checks the tables, the
 * rows that were there before and the bookkeeping in _migrations. The tests differ in what apply
 * finds: a new file, one at version 1, tables without bookkeeping, a script changed after it was
 * applied, or a script that fails halfway. Expected records, table names and checksums are written
 * out in full, so a new migration means extending them.
 */
#include "Migrations.h"
#include "SqliteDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MigrationBookkeeping : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("mydatabase.db")); }

    static QJsonArray records(SqliteDatabase &db)
    {
        // The order by version makes the arrays comparable as a whole. The checksum is left out
        // here because it has a test of its own.
        return db.select(QStringLiteral("SELECT version, description, success FROM _migrations ORDER BY version;"));
    }

    // What a database of the current version records.
    static QJsonArray allRecords()
    {
        // SQLite has no boolean type, so success comes back as the number 1.
        const auto record = [](int version, const QString &description) {
            return QJsonObject{{QStringLiteral("version"), version},
                               {QStringLiteral("description"), description},
                               {QStringLiteral("success"), 1}};
        };
        return {record(1, QStringLiteral("create_initial_tables")),
                record(2, QStringLiteral("create_unsettled_placements")),
                record(3, QStringLiteral("create_pending_motors"))};
    }

    static QStringList tables(SqliteDatabase &db)
    {
        QStringList names;
        for (const QJsonValue &row :
             db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;")))
            names.append(row.toObject().value(QStringLiteral("name")).toString());
        return names;
    }

    QTemporaryDir folder;
};

TEST_F(MigrationBookkeeping, FirstLoadCreatesEveryTableAndRecordAndLaterLoadsApplyNothing)
{
    {
        // The inner scope ends this connection before the second load, which therefore works from
        // what the file holds.
        SqliteDatabase db(path());
        Migrations::apply(db, Migrations::terminalSchema());
        EXPECT_EQ(records(db), allRecords());
        // sqlite_sequence is not in any script as a table: SQLite creates it by itself once a
        // table uses AUTOINCREMENT. The underscore sorts before the lower-case letters, hence
        // _migrations comes first.
        EXPECT_EQ(tables(db), (QStringList{QStringLiteral("_migrations"), QStringLiteral("charts"),
                                           QStringLiteral("pending_motors"), QStringLiteral("sqlite_sequence"),
                                           QStringLiteral("tickets"), QStringLiteral("unsettled_placements")}));
        // A second load that rebuilt the table would lose this row.
        db.execute(QStringLiteral("INSERT INTO tickets VALUES ('1', 'kept');"));
    }
    SqliteDatabase again(path());
    Migrations::apply(again, Migrations::terminalSchema());
    EXPECT_EQ(records(again), allRecords());
    EXPECT_EQ(again.select(QStringLiteral("SELECT * FROM tickets;")).size(), 1);
}

TEST_F(MigrationBookkeeping, DatabaseOfTheFirstVersionGetsTheLaterTablesAndKeepsItsRows)
{
    SqliteDatabase db(path());
    // A list with the first migration alone leaves the file as version 1 did: one record, and
    // neither of the two later tables.
    Migrations::apply(db, {Migrations::terminalSchema().front()});
    db.execute(QStringLiteral("INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) "
                              "VALUES ('full_chart', '128', '10', '0', '0');"));
    db.execute(QStringLiteral("INSERT INTO tickets VALUES ('4711', 'before');"));
    // Whole rows are kept for the comparison after the upgrade, so a changed value is noticed as
    // well as a lost row.
    const QJsonArray charts = db.select(QStringLiteral("SELECT * FROM charts;"));
    const QJsonArray tickets = db.select(QStringLiteral("SELECT * FROM tickets;"));

    Migrations::apply(db, Migrations::terminalSchema());
    EXPECT_EQ(records(db), allRecords());
    EXPECT_EQ(db.select(QStringLiteral("SELECT * FROM charts;")), charts);
    EXPECT_EQ(db.select(QStringLiteral("SELECT * FROM tickets;")), tickets);

    // One row per request key: a placement is resent under the key it was first sent with.
    const QString insert =
        QStringLiteral("INSERT INTO unsettled_placements VALUES (?, '{}', '{}', '2026-12-15T10:02:00.000Z');");
    db.execute(insert, {QStringLiteral("key-1")});
    EXPECT_THROW(db.execute(insert, {QStringLiteral("key-1")}), SqlError);
    EXPECT_EQ(db.select(QStringLiteral("SELECT request_key FROM unsettled_placements;")).size(), 1);
}

TEST_F(MigrationBookkeeping, AppliedScriptsKeepTheChecksumsInstalledDatabasesRecorded)
{
    SqliteDatabase db(path());
    Migrations::apply(db, Migrations::terminalSchema());
    // These are literals and not computed from the scripts, because installed databases hold
    // exactly these values and apply throws when a recorded checksum differs. If this test fails,
    // an applied script was edited; put the change into a new migration instead of adjusting the
    // value here.
    const QJsonArray installed = {
        QJsonObject{{QStringLiteral("version"), 1},
                    {QStringLiteral("checksum"),
                     QStringLiteral("41db2bb7bf7e20c333b1e30fa2e7f48fcbf62b1463355f5a150828796f6bb816"
                                    "14f51c5be108c785a049b49044cf7928")}},
        QJsonObject{{QStringLiteral("version"), 2},
                    {QStringLiteral("checksum"),
                     QStringLiteral("e0ae8f7cb8915369b51c2db9d17aa8f6ff0bcb9932af0571700a938db3a12819"
                                    "f1e675140fe8cc752020f4969faa2da7")}},
        QJsonObject{{QStringLiteral("version"), 3},
                    {QStringLiteral("checksum"),
                     QStringLiteral("4c2ef7e29c3949a4382798685203ae5c862ea21904a49d9d678bf9559f92caf1"
                                    "303fe6649507ca83a7aef3c67ab9cea2")}},
    };
    EXPECT_EQ(db.select(QStringLiteral("SELECT version, checksum FROM _migrations ORDER BY version;")), installed);
}

TEST_F(MigrationBookkeeping, TablesWithoutRecordGetTheRecord)
{
    SqliteDatabase db(path());
    // Running the script directly creates the tables of version 1 without _migrations. The load
    // must then cope with tables that already exist, record the version and leave the row below in
    // place.
    db.execute(Migrations::terminalSchema().front().script);
    db.execute(QStringLiteral("INSERT INTO tickets VALUES ('9', 'before');"));
    Migrations::apply(db, Migrations::terminalSchema());
    EXPECT_EQ(records(db), allRecords());
    EXPECT_EQ(db.select(QStringLiteral("SELECT * FROM tickets;")).size(), 1);
}

TEST_F(MigrationBookkeeping, ChangedScriptOfAnAppliedVersionFailsTheLoad)
{
    SqliteDatabase db(path());
    Migrations::apply(db, Migrations::terminalSchema());
    // Works on a copy with one more statement in version 1, so the script no longer matches the
    // checksum recorded by the first load.
    std::vector<Migration> changed = Migrations::terminalSchema();
    changed.front().script += QStringLiteral("CREATE TABLE extra (x);");
    EXPECT_THROW(Migrations::apply(db, changed), SqlError);
    // The refused load must not have left the added table behind.
    EXPECT_TRUE(db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE name='extra';")).isEmpty());
}

TEST_F(MigrationBookkeeping, FailingScriptLeavesNoRecordAndNoTables)
{
    SqliteDatabase db(path());
    // The first statement is valid and the second is a syntax error, so table a has been created
    // by the time the script fails and has to be rolled back.
    const std::vector<Migration> broken = {
        {1, QStringLiteral("broken"), QStringLiteral("CREATE TABLE a (x); CREATE TABLE (;")}};
    EXPECT_THROW(Migrations::apply(db, broken), SqlError);
    // The bookkeeping table must be gone as well, which leaves the file as it was before the load.
    EXPECT_TRUE(
        db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('a', '_migrations');")).isEmpty());
}

}
