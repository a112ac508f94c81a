#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// A failed statement; what() is the database's own error text.
class SqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One connection to a database file, running the statements of the pages:
// parameters are JSON values bound by "$N", "?N" or "?" placeholders, rows
// come back as JSON objects keyed by the statement's column names.
class SqliteDatabase
{
public:
    explicit SqliteDatabase(const QString &filePath);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Runs every statement of the text; answers rowsAffected and lastInsertId.
    QJsonObject execute(const QString &sql, const QJsonArray &params = {});
    // Runs every statement of the text; answers the rows they return.
    QJsonArray select(const QString &sql, const QJsonArray &params = {});
    // Runs [sql, params] pairs as execute would, in one transaction, so that
    // a burst lands whole or not at all; answers what execute answers, one
    // per entry. Throws, with nothing applied, for a malformed or failing
    // entry or when the transaction cannot be begun or committed.
    QJsonArray executeBatch(const QJsonArray &statements);

    sqlite3 *handle() const { return m_db; }

private:
    using RowSink = std::function<void(sqlite3_stmt *)>;
    void run(const QString &sql, const QJsonArray &params, const RowSink &onRow);
    void bind(sqlite3_stmt *statement, const QJsonArray &params);
    [[noreturn]] void fail(const QString &context = {}) const;

    sqlite3 *m_db = nullptr;
};
