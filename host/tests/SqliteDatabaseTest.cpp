/*
 * Sends statements through select and execute to a new database file with the terminal's schema
 * and checks how values travel between JSON and SQLite. Numbers are bound as reals, and the column
 * type then decides what comes back. Other tests pin behaviour of the schema and of SQLite itself:
 * null sums, the id counter, the unique constraint and the order of rows. Failures are expected as
 * SqlError with a readable text.
 */
#include "Migrations.h"
#include "SqliteDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TerminalDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The folder is new for each test, so the file starts empty and ids count from 1.
        db = std::make_unique<SqliteDatabase>(folder.filePath(QStringLiteral("mydatabase.db")));
        Migrations::apply(*db, Migrations::terminalSchema());
    }

    QJsonValue firstValue(const QString &sql, const QString &column, const QJsonArray &params = {})
    {
        // Expecting exactly one row keeps a query that matches several from passing on its first
        // one.
        const QJsonArray rows = db->select(sql, params);
        EXPECT_EQ(rows.size(), 1);
        return rows.first().toObject().value(column);
    }

    void insertPending(const QString &number, const QJsonValue &amount)
    {
        // A plain insert without a conflict clause: a second call with the same number throws
        // SqlError.
        db->execute(QStringLiteral("INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) "
                                   "VALUES ($1, $2, $3, $4, $5);"),
                    {QStringLiteral("full_chart"), number, amount, QStringLiteral("0"), QStringLiteral("0")});
    }

    QTemporaryDir folder;
    std::unique_ptr<SqliteDatabase> db;
};

TEST_F(TerminalDatabase, NumbersBindAsRealsAndComeBackAsStoredText)
{
    // The 10 is bound as 10.0 and the column keeps text, so it is read back as "10.0" and not
    // "10"; 2.5 comes back as "2.5".
    insertPending(QStringLiteral("128"), 10);
    insertPending(QStringLiteral("129"), 2.5);

    // SUM turns the stored texts back into numbers, 10.0 + 2.5 = 12.5, and its result has no text
    // column to pass through, so it arrives as a number.
    EXPECT_EQ(firstValue(QStringLiteral("SELECT SUM(b_amount) as total FROM charts;"), QStringLiteral("total")),
              QJsonValue(12.5));
    const QJsonArray rows = db->select(QStringLiteral("SELECT * FROM charts ORDER BY id;"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("b_amount")), QJsonValue(QStringLiteral("10.0")));
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("b_amount")), QJsonValue(QStringLiteral("2.5")));
    // The id column holds integers, so it comes back as a JSON number, unlike the amounts.
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("id")), QJsonValue(1));
    EXPECT_TRUE(rows[0].toObject().value(QStringLiteral("id")).isDouble());
}

TEST_F(TerminalDatabase, SumOverNothingIsNull)
{
    // In SQL the sum of no rows is NULL and not 0, and the query still returns one row. A missing
    // column would read as undefined, for which isNull is false, so this also shows that "total"
    // is present.
    EXPECT_TRUE(
        firstValue(QStringLiteral("SELECT SUM(b_amount) as total FROM charts;"), QStringLiteral("total")).isNull());
    EXPECT_TRUE(firstValue(QStringLiteral("SELECT SUM(b_amount) as total FROM charts WHERE chart_name = ?;"),
                           QStringLiteral("total"), {QStringLiteral("full_chart")})
                    .isNull());
}

TEST_F(TerminalDatabase, IdsStartAgainAtOneAfterTheSequenceReset)
{
    insertPending(QStringLiteral("100"), 5);
    insertPending(QStringLiteral("200"), 5);
    // Deleting the rows does not reset the AUTOINCREMENT counter; with the counter left at 2 the
    // next id would be 3.
    db->execute(QStringLiteral("DELETE FROM charts;"));
    // SQLite keeps the counter as an ordinary row in this table. Without the row, counting starts
    // again at 1.
    db->execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name='charts';"));
    const QJsonObject result = db->execute(
        QStringLiteral(
            "INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES (?, ?, ?, ?, ?);"),
        {QStringLiteral("full_chart"), QStringLiteral("300"), 5, QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(result.value(QStringLiteral("lastInsertId")), QJsonValue(1));
    EXPECT_EQ(result.value(QStringLiteral("rowsAffected")), QJsonValue(1));
}

TEST_F(TerminalDatabase, UpsertAddsToTheExistingRowAndPlainInsertBreaksTheConstraint)
{
    // "excluded" is the row that could not be inserted. The conflict columns must match a unique
    // constraint of the table, or SQLite rejects the statement.
    const QString upsert = QStringLiteral(
        "INSERT INTO charts (chart_name, b_number, b_amount, lead_no, sub_chart) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT(chart_name, b_number, lead_no, sub_chart) DO UPDATE SET b_amount = b_amount + excluded.b_amount;");
    const QJsonArray values = {QStringLiteral("full_chart"), QStringLiteral("128"), 10, QStringLiteral("0"),
                               QStringLiteral("0")};
    db->execute(upsert, values);
    // The same values a second time run into the conflict and are added: 10.0 + 10.0 is stored as
    // "20.0" in the one row.
    db->execute(upsert, values);
    EXPECT_EQ(firstValue(QStringLiteral("SELECT b_amount FROM charts;"), QStringLiteral("b_amount")),
              QJsonValue(QStringLiteral("20.0")));

    try {
        // The row from the upserts has the same chart, number, lead and sub chart, so the plain
        // insert fails even though its amount would differ from the stored one.
        insertPending(QStringLiteral("128"), 10);
        FAIL() << "a duplicate insert must fail";
    } catch (const SqlError &e) {
        EXPECT_STREQ(e.what(),
                     "UNIQUE constraint failed: charts.chart_name, charts.b_number, charts.lead_no, charts.sub_chart");
    }
}

TEST_F(TerminalDatabase, TicketsWithTheSameIdComeBackInInsertionOrder)
{
    const QString insert = QStringLiteral("INSERT INTO tickets (ticket_id, ticket_data) VALUES ($1, $2);");
    // The same ticket_id may occur more than once. The row for 778 in between shows that the
    // filter works and that the two matches need not be neighbours.
    db->execute(insert, {QStringLiteral("777"), QStringLiteral("older")});
    db->execute(insert, {QStringLiteral("778"), QStringLiteral("other")});
    db->execute(insert, {QStringLiteral("777"), QStringLiteral("newer")});
    // There is no ORDER BY, so the result depends on the order in which SQLite walks the table;
    // this test pins it.
    const QJsonArray rows =
        db->select(QStringLiteral("SELECT * FROM tickets WHERE ticket_id = ?;"), {QStringLiteral("777")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("ticket_data")), QJsonValue(QStringLiteral("older")));
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("ticket_data")), QJsonValue(QStringLiteral("newer")));
}

TEST_F(TerminalDatabase, PlaceholdersBindByNumberAndAliasesNameTheColumns)
{
    // "$2" before "$1" in the text still takes the second value.
    const QJsonArray rows = db->select(QStringLiteral("SELECT $2 AS second, $1 AS first, ?3 AS third, NULL AS empty;"),
                                       {QStringLiteral("a"), QStringLiteral("b"), 3});
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.value(QStringLiteral("second")), QJsonValue(QStringLiteral("b")));
    EXPECT_EQ(row.value(QStringLiteral("first")), QJsonValue(QStringLiteral("a")));
    // The bound 3 arrives as the real 3.0; with no column type involved it stays a number.
    EXPECT_EQ(row.value(QStringLiteral("third")), QJsonValue(3.0));
    EXPECT_TRUE(row.value(QStringLiteral("empty")).isNull());
}

TEST_F(TerminalDatabase, FailuresCarryTheDatabaseText)
{
    // In order: a syntax error, a missing table, a second placeholder without a value, and a
    // placeholder whose name is not a number and so cannot pick a value.
    const std::vector<std::pair<QString, QJsonArray>> failing = {
        {QStringLiteral("SELEC 1;"), {}},
        {QStringLiteral("SELECT * FROM nowhere;"), {}},
        {QStringLiteral("SELECT $1, $2;"), {1}},
        {QStringLiteral("SELECT :name;"), {1}},
    };
    for (const auto &[sql, params] : failing) {
        try {
            db->select(sql, params);
            ADD_FAILURE() << sql.toStdString() << " must fail";
        } catch (const SqlError &e) {
            // A non-empty text is enough here, since the wording differs from case to case; one
            // exact text is compared below.
            EXPECT_GT(std::strlen(e.what()), 0u) << sql.toStdString();
        }
    }
    // The loop above has already shown that this statement throws, so the try block needs no
    // failure of its own.
    try {
        db->select(QStringLiteral("SELECT * FROM nowhere;"));
    } catch (const SqlError &e) {
        EXPECT_STREQ(e.what(), "no such table: nowhere");
    }
}

}
