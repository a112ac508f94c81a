#include "Migrations.h"
#include "SqliteDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MigrationBookkeeping : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("mydatabase.db")); }

    QJsonArray records(SqliteDatabase &db)
    {
        return db.select(QStringLiteral("SELECT version, description, success, checksum FROM _migrations;"));
    }

    QTemporaryDir folder;
};

TEST_F(MigrationBookkeeping, FirstLoadCreatesTablesAndRecordAndLaterLoadsApplyNothing)
{
    {
        SqliteDatabase db(path());
        Migrations::apply(db, Migrations::terminalSchema());
        const QJsonArray applied = records(db);
        ASSERT_EQ(applied.size(), 1);
        EXPECT_EQ(applied[0].toObject().value(QStringLiteral("version")), QJsonValue(1));
        EXPECT_EQ(applied[0].toObject().value(QStringLiteral("description")), QJsonValue(QStringLiteral("create_initial_tables")));
        EXPECT_EQ(applied[0].toObject().value(QStringLiteral("success")), QJsonValue(1));
        EXPECT_EQ(db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name IN ('charts','tickets');")).size(), 2);
        db.execute(QStringLiteral("INSERT INTO tickets VALUES ('1', 'kept');"));
    }
    SqliteDatabase again(path());
    Migrations::apply(again, Migrations::terminalSchema());
    EXPECT_EQ(records(again).size(), 1);
    EXPECT_EQ(again.select(QStringLiteral("SELECT * FROM tickets;")).size(), 1);
}

TEST_F(MigrationBookkeeping, TablesWithoutRecordGetTheRecord)
{
    SqliteDatabase db(path());
    db.execute(Migrations::terminalSchema().front().script);
    db.execute(QStringLiteral("INSERT INTO tickets VALUES ('9', 'before');"));
    Migrations::apply(db, Migrations::terminalSchema());
    EXPECT_EQ(records(db).size(), 1);
    EXPECT_EQ(db.select(QStringLiteral("SELECT * FROM tickets;")).size(), 1);
}

TEST_F(MigrationBookkeeping, ChangedScriptOfAnAppliedVersionFailsTheLoad)
{
    SqliteDatabase db(path());
    Migrations::apply(db, Migrations::terminalSchema());
    std::vector<Migration> changed = Migrations::terminalSchema();
    changed.front().script += QStringLiteral("CREATE TABLE extra (x);");
    EXPECT_THROW(Migrations::apply(db, changed), SqlError);
    EXPECT_TRUE(db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE name='extra';")).isEmpty());
}

TEST_F(MigrationBookkeeping, FailingScriptLeavesNoRecordAndNoTables)
{
    SqliteDatabase db(path());
    const std::vector<Migration> broken = {{1, QStringLiteral("broken"), QStringLiteral("CREATE TABLE a (x); CREATE TABLE (;")}};
    EXPECT_THROW(Migrations::apply(db, broken), SqlError);
    EXPECT_TRUE(db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('a', '_migrations');")).isEmpty());
}

}
