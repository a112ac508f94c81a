/*
 * Runs batches of [sql, params] pairs against a database file with the terminal's schema and
 * checks that a batch lands whole or not at all. After a refused batch the tests look at the error
 * text, at the rows in charts and at whether the connection has left its transaction, since an
 * open one would swallow the statements that follow. The last test forks a child process and kills
 * it in the middle of a batch, which needs a POSIX system.
 */
#include "Migrations.h"
#include "SqliteDatabase.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString insertSql = QStringLiteral(
    "INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES ($1, $2, $3, $4, $5);");
// SQLite's own text, listing the columns of the constraint in the order the schema declares them.
const char *const duplicateError =
    "UNIQUE constraint failed: charts.chart_name, charts.b_number, charts.lead_no, charts.sub_chart";

QJsonArray insertEntry(const QString &number, const QJsonValue &amount)
{
    // Everything but number and amount is fixed, so two entries collide under the UNIQUE
    // constraint exactly when their numbers are equal.
    return {insertSql,
            QJsonArray{QStringLiteral("full_chart"), number, amount, QStringLiteral("0"), QStringLiteral("0")}};
}

// One pending bet per number from 100 on, as a click on the screen writes them.
QJsonArray pendingBets(int count)
{
    QJsonArray statements;
    // The numbers differ from one another, so a burst cannot break the constraint by itself: 84
    // bets take 100 to 183.
    for (int i = 0; i < count; ++i)
        statements.append(insertEntry(QString::number(100 + i), 10));
    return statements;
}

QJsonObject executed(int rowsAffected, qint64 lastInsertId)
{
    return {{QStringLiteral("rowsAffected"), rowsAffected}, {QStringLiteral("lastInsertId"), lastInsertId}};
}

class Batch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = std::make_unique<SqliteDatabase>(path);
        Migrations::apply(*db, Migrations::terminalSchema());
    }

    QStringList numbers()
    {
        QStringList found;
        for (const QJsonValue &row : db->select(QStringLiteral("SELECT b_number FROM charts ORDER BY b_number;")))
            found.append(row.toObject().value(QStringLiteral("b_number")).toString());
        return found;
    }

    // SQLite switches autocommit off at BEGIN and on again at COMMIT or ROLLBACK, so zero means a
    // transaction is still open.
    bool inTransaction() const { return !sqlite3_get_autocommit(db->handle()); }

    // The order of these members matters: path is computed from folder, and db is destroyed before
    // folder, so the connection is gone when the files are removed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mydatabase.db"));
    std::unique_ptr<SqliteDatabase> db;
};

TEST_F(Batch, EveryEntryLandsAndAnswersAsExecuteWould)
{
    // An empty batch is no error and gives an empty array.
    EXPECT_EQ(db->executeBatch({}), QJsonArray());

    QJsonArray statements = pendingBets(84);
    // The values may be left out, as here, or be null, as in the next entry.
    statements.append(QJsonArray{QStringLiteral("UPDATE charts SET b_amount = b_amount + 5 WHERE b_number = '100';")});
    statements.append(
        QJsonArray{QStringLiteral("DELETE FROM charts WHERE b_number IN ('101', '102');"), QJsonValue::Null});
    const QJsonArray results = db->executeBatch(statements);

    ASSERT_EQ(results.size(), 86);
    // The table is new, so ids start at 1: entry 0 answers 1 and entry 83 answers 84.
    for (int i = 0; i < 84; ++i)
        EXPECT_EQ(results[i], executed(1, i + 1)) << "entry " << i;
    // UPDATE and DELETE leave SQLite's last insert id alone, so both still report 84; rowsAffected
    // is their own count.
    EXPECT_EQ(results[84], executed(1, 84));
    EXPECT_EQ(results[85], executed(2, 84));
    // 84 inserted less the two deleted.
    EXPECT_EQ(numbers().size(), 82);
    // The amount 10 was bound as a real and stored as the text "10.0"; adding 5 gives 15.0, which
    // is stored as text again.
    EXPECT_EQ(db->select(QStringLiteral("SELECT b_amount FROM charts WHERE b_number = '100';"))
                  .first()
                  .toObject()
                  .value(QStringLiteral("b_amount")),
              QJsonValue(QStringLiteral("15.0")));
    EXPECT_FALSE(inTransaction());
}

TEST_F(Batch, FailingEntryUndoesTheWholeBatchAndRefusesIt)
{
    struct Case
    {
        const char *name;
        QJsonArray entry;
        const char *error;
    };
    // The error is what follows the "batch entry 1 failed: " prefix. In "missing value", $1 gets
    // its value and $2 is the first without one. Transaction statements are refused because a
    // COMMIT in the middle would make entry 0 permanent and leave the rest outside the
    // transaction; "not authorized" is SQLite's text for a statement its authorizer denies.
    const std::vector<Case> cases = {
        {"duplicate insert", insertEntry(QStringLiteral("128"), 99), duplicateError},
        // The first statement of the text is undone with the rest.
        {"text failing halfway",
         {QStringLiteral("INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) "
                         "VALUES ('full_chart', '130', 1, '0', '0');")
              + insertSql,
          QJsonArray{QStringLiteral("full_chart"), QStringLiteral("128"), 1, QStringLiteral("0"), QStringLiteral("0")}},
         duplicateError},
        {"syntax error",
         {QStringLiteral("INSER INTO charts VALUES (1);"), QJsonArray()},
         "near \"INSER\": syntax error"},
        {"missing value",
         {insertSql, QJsonArray{QStringLiteral("full_chart")}},
         "the statement needs value 2 but only 1 were given"},
        {"commit", {QStringLiteral("COMMIT;"), QJsonArray()}, "not authorized"},
        {"rollback", {QStringLiteral("ROLLBACK;"), QJsonArray()}, "not authorized"},
        {"nested begin", {QStringLiteral("BEGIN;"), QJsonArray()}, "not authorized"},
        {"savepoint", {QStringLiteral("SAVEPOINT inner;"), QJsonArray()}, "not authorized"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one connection, so the table is reset first; this also shows that the
        // connection still works after the previous refusal.
        db->execute(QStringLiteral("DELETE FROM charts;"));
        // Written outside the batch, so the rollback must spare it.
        db->execute(insertSql,
                    {QStringLiteral("full_chart"), QStringLiteral("127"), 3, QStringLiteral("0"), QStringLiteral("0")});
        try {
            // The failing entry stands between two good ones: 128 has been inserted and must be
            // undone, 129 must not appear. Entry 0 is also what the duplicate cases collide with.
            db->executeBatch({insertEntry(QStringLiteral("128"), 10), c.entry, insertEntry(QStringLiteral("129"), 5)});
            ADD_FAILURE() << "the batch must be refused";
        } catch (const SqlError &e) {
            // Entries are counted from 0, so the middle one is entry 1.
            EXPECT_EQ(std::string(e.what()), std::string("batch entry 1 failed: ") + c.error);
        }
        EXPECT_EQ(numbers(), QStringList({QStringLiteral("127")})) << "what was there before stays, nothing else";
        EXPECT_FALSE(inTransaction());
    }
}

TEST_F(Batch, MalformedEntryRefusesTheWholeBatch)
{
    // The shape of an entry is wrong here, not its SQL: an entry must be an array that starts with
    // a text and may add an array or null for the values, and nothing more.
    const std::vector<std::pair<const char *, QJsonValue>> malformed = {
        {"text", insertSql},
        {"empty pair", QJsonArray()},
        {"number for the statement", QJsonArray{42, QJsonArray()}},
        {"text for the values", QJsonArray{insertSql, QStringLiteral("128")}},
        {"extra element", QJsonArray{insertSql, QJsonArray(), QJsonArray()}},
        {"object", QJsonObject{{QStringLiteral("sql"), insertSql}}},
    };
    for (const auto &[name, entry] : malformed) {
        SCOPED_TRACE(name);
        try {
            db->executeBatch({insertEntry(QStringLiteral("128"), 10), entry, insertEntry(QStringLiteral("129"), 5)});
            ADD_FAILURE() << "the batch must be refused";
        } catch (const SqlError &e) {
            EXPECT_STREQ(e.what(), "batch entry 1 is not a [sql, params] pair");
        }
        // No row was written beforehand, so an empty table means that entry 0 left no trace
        // either.
        EXPECT_EQ(numbers(), QStringList());
        EXPECT_FALSE(inTransaction());
    }
}

TEST_F(Batch, BusyDatabaseRefusesTheBatchBeforeAnyEntryRuns)
{
    SqliteDatabase other(path);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and holds it until
    // the COMMIT below.
    other.execute(QStringLiteral("BEGIN IMMEDIATE;"));
    sqlite3_busy_timeout(db->handle(), 0); // fail at once instead of waiting for the other writer
    try {
        db->executeBatch(pendingBets(3));
        ADD_FAILURE() << "the batch must be refused";
    } catch (const SqlError &e) {
        // There is no "batch entry" prefix, as the failure comes from starting the transaction and
        // not from an entry.
        EXPECT_STREQ(e.what(), "database is locked");
    }
    other.execute(QStringLiteral("COMMIT;"));
    EXPECT_EQ(numbers(), QStringList());
    EXPECT_FALSE(inTransaction());
}

TEST_F(Batch, FailedCommitRollsEverythingBack)
{
    // A deferred foreign key is checked only at COMMIT, which then fails.
    db->execute(QStringLiteral(
        "PRAGMA foreign_keys = ON;"
        "CREATE TABLE slips (id INTEGER PRIMARY KEY);"
        "CREATE TABLE slip_lines (slip_id INTEGER REFERENCES slips(id) DEFERRABLE INITIALLY DEFERRED);"));
    QJsonArray statements = pendingBets(3);
    // There is no slip 7, yet this insert succeeds; the missing parent is noticed at the end.
    statements.append(QJsonArray{QStringLiteral("INSERT INTO slip_lines (slip_id) VALUES (7);")});
    try {
        db->executeBatch(statements);
        ADD_FAILURE() << "the batch must be refused";
    } catch (const SqlError &e) {
        EXPECT_STREQ(e.what(), "FOREIGN KEY constraint failed");
    }
    EXPECT_EQ(numbers(), QStringList());
    EXPECT_TRUE(db->select(QStringLiteral("SELECT * FROM slip_lines;")).isEmpty());
    // SQLite keeps the transaction open when COMMIT fails on a deferred key, so the batch has to
    // roll back explicitly.
    EXPECT_FALSE(inTransaction());
}

// The program killed during a burst: a child process runs the batch and is
// killed with SIGKILL when it reaches a chosen entry (or once the batch has
// returned); the file then holds the whole burst or none of it.
TEST_F(Batch, KilledProcessLeavesAllOrNothing)
{
    constexpr int burst = 84;
    struct Case
    {
        int killAt; // index of the killing entry, -1: after the batch returned
        int rowsLeft;
    };
    // The kill comes before the first insert, after one, halfway, after all 84 but before the
    // commit, and after the batch has returned. Only the last leaves rows.
    const std::vector<Case> cases = {{0, 0}, {1, 0}, {42, 0}, {burst, 0}, {-1, burst}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.killAt);
        db->execute(QStringLiteral("DELETE FROM charts;"));
        QJsonArray statements = pendingBets(burst);
        if (c.killAt >= 0)
            statements.insert(c.killAt, QJsonArray{QStringLiteral("SELECT kill_now();")});
        // No connection may be carried into the child: SQLite's locks would
        // then be confused between the two processes.
        db.reset();

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child must not leave this block, or it would go on running the tests as a second
        // copy of the runner. Hence the catch for everything and the unconditional kill at the
        // end, which also skips destructors and exit handlers.
        if (child == 0) {
            try {
                SqliteDatabase database(path);
                // An SQL function belongs to the connection it is registered on, so the child has
                // to add it to its own. The plus sign turns the lambda into the plain function
                // pointer that SQLite's C interface takes.
                sqlite3_create_function(
                    database.handle(), "kill_now", 0, SQLITE_UTF8, nullptr,
                    +[](sqlite3_context *, int, sqlite3_value **) { raise(SIGKILL); }, nullptr, nullptr);
                database.executeBatch(statements);
            } catch (...) {
            }
            raise(SIGKILL);
        }
        int status = 0;
        // Waiting until the child is gone makes sure that its file locks are released before the
        // file is opened again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // A new connection sees the file as a restarted program would; SQLite discards what the
        // killed transaction left unfinished.
        db = std::make_unique<SqliteDatabase>(path);
        EXPECT_EQ(numbers().size(), c.rowsLeft);
        EXPECT_EQ(db->select(QStringLiteral("PRAGMA integrity_check;"))
                      .first()
                      .toObject()
                      .value(QStringLiteral("integrity_check")),
                  QJsonValue(QStringLiteral("ok")));
    }
}

}
