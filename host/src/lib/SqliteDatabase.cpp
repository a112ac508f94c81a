#include "SqliteDatabase.h"

#include <QJsonDocument>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The value number a placeholder stands for: "?" counts in order, "?N", "$N",
// ":N" and "@N" name the N-th value. Other names are not supported.
int valueNumber(sqlite3_stmt *statement, int index)
{
    const char *name = sqlite3_bind_parameter_name(statement, index);
    if (!name)
        return index;
    bool isNumber = false;
    const int number = QByteArray(name + 1).toInt(&isNumber);
    if (!isNumber || number < 1)
        throw SqlError(
            QStringLiteral("unsupported parameter name %1: use ?, ?N or $N").arg(QLatin1String(name)).toStdString());
    return number;
}

QJsonValue columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QJsonValue(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, column));
        QJsonArray array;
        for (int i = 0; i < sqlite3_column_bytes(statement, column); ++i)
            array.append(bytes[i]);
        return array;
    }
    default:
        return QJsonValue::Null;
    }
}

// Keeps the entries of a batch from ending or nesting into the batch's own
// transaction: their BEGIN, COMMIT, ROLLBACK and SAVEPOINT fail instead.
int refuseTransactionControl(void *, int action, const char *, const char *, const char *, const char *)
{
    return action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT ? SQLITE_DENY : SQLITE_OK;
}

class TransactionControlRefused
{
public:
    explicit TransactionControlRefused(sqlite3 *db)
        : m_db(db)
    {
        sqlite3_set_authorizer(m_db, &refuseTransactionControl, nullptr);
    }
    ~TransactionControlRefused() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }
    TransactionControlRefused(const TransactionControlRefused &) = delete;
    TransactionControlRefused &operator=(const TransactionControlRefused &) = delete;

private:
    sqlite3 *m_db;
};

}

SqliteDatabase::SqliteDatabase(const QString &filePath)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(filePath.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(QStringLiteral("cannot open %1: %2").arg(filePath, message).toStdString());
    }
    // Another window or process on the same file waits for the lock instead
    // of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    // The file holds money: the unsettled placement written just before it
    // is sent, and the ticket stored with the bets cleared. FULL syncs the
    // write-ahead log at every commit, so a power cut cannot take back what
    // the counter has already acted on (a placement forgotten would be
    // placed again).
    execute(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"));
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::fail(const QString &context) const
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    throw SqlError((context.isEmpty() ? message : context + QStringLiteral(": ") + message).toStdString());
}

void SqliteDatabase::bind(sqlite3_stmt *statement, const QJsonArray &params)
{
    for (int index = 1; index <= sqlite3_bind_parameter_count(statement); ++index) {
        const int number = valueNumber(statement, index);
        if (number > params.size())
            throw SqlError(QStringLiteral("the statement needs value %1 but only %2 were given")
                               .arg(number)
                               .arg(params.size())
                               .toStdString());
        const QJsonValue value = params.at(number - 1);
        int rc = SQLITE_OK;
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            rc = sqlite3_bind_null(statement, index);
            break;
        case QJsonValue::Bool:
            rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
            break;
        case QJsonValue::Double:
            // Every number binds as a REAL, whole numbers included.
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QJsonValue::String: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QJsonValue::Array:
        case QJsonValue::Object: {
            const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                    : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

void SqliteDatabase::run(const QString &sql, const QJsonArray &params, const RowSink &onRow)
{
    const QByteArray text = sql.toUtf8();
    const char *next = text.constData();
    const char *end = next + text.size();
    while (next < end) {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(m_db, next, int(end - next), &raw, &next) != SQLITE_OK)
            fail();
        if (!raw) // only white space or a comment was left
            continue;
        StatementPtr statement(raw, &sqlite3_finalize);
        bind(raw, params);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            onRow(raw);
        if (rc != SQLITE_DONE)
            fail();
    }
}

QJsonObject SqliteDatabase::execute(const QString &sql, const QJsonArray &params)
{
    int rowsAffected = 0;
    const int changesBefore = sqlite3_total_changes(m_db);
    run(sql, params, [](sqlite3_stmt *) {});
    rowsAffected = sqlite3_total_changes(m_db) - changesBefore;
    return QJsonObject{{QStringLiteral("rowsAffected"), rowsAffected},
                       {QStringLiteral("lastInsertId"), qint64(sqlite3_last_insert_rowid(m_db))}};
}

QJsonArray SqliteDatabase::select(const QString &sql, const QJsonArray &params)
{
    QJsonArray rows;
    run(sql, params, [&rows](sqlite3_stmt *statement) {
        QJsonObject row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row.insert(QString::fromUtf8(sqlite3_column_name(statement, column)), columnValue(statement, column));
        rows.append(row);
    });
    return rows;
}

QJsonArray SqliteDatabase::executeBatch(const QJsonArray &statements)
{
    // Every entry is checked before anything runs, so that a malformed one
    // leaves the database as it was.
    struct Entry
    {
        QString sql;
        QJsonArray params;
    };
    std::vector<Entry> entries;
    entries.reserve(statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QJsonValue entry = statements.at(i);
        const QJsonArray pair = entry.toArray();
        const QJsonValue params = pair.size() > 1 ? pair.at(1) : QJsonValue();
        if (!entry.isArray() || pair.size() > 2 || !pair.at(0).isString() || !(params.isArray() || params.isNull()))
            throw SqlError(QStringLiteral("batch entry %1 is not a [sql, params] pair").arg(i).toStdString());
        entries.push_back({pair.at(0).toString(), params.toArray()});
    }
    if (entries.empty())
        return {};

    // IMMEDIATE takes the write lock now: a busy database fails here, before
    // any entry has run, rather than halfway through.
    execute(QStringLiteral("BEGIN IMMEDIATE;"));
    QJsonArray results;
    try {
        {
            const TransactionControlRefused refused(m_db);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                try {
                    results.append(execute(entries[i].sql, entries[i].params));
                } catch (const SqlError &e) {
                    throw SqlError(QStringLiteral("batch entry %1 failed: %2")
                                       .arg(i)
                                       .arg(QString::fromUtf8(e.what()))
                                       .toStdString());
                }
            }
        }
        execute(QStringLiteral("COMMIT;"));
    } catch (...) {
        // A failing entry undoes the whole batch; a failed COMMIT (a deferred
        // constraint, a busy reader) leaves the transaction open too.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
    return results;
}
