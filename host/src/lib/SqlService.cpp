#include "SqlService.h"

#include "SerialWorker.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QRegularExpression>

// Touched only by tasks on its worker, after construction.
struct SqlService::Connection
{
    explicit Connection(const QString &address)
        : worker(QStringLiteral("sql ") + address)
    {
    }
    std::unique_ptr<SqliteDatabase> database;
    bool migrated = false;
    SerialWorker worker; // last: its destructor runs the queued tasks, which use the members above
};

namespace {

// The file an address names, or an empty string when the address does not
// name a plain file of the folder.
QString fileNameOf(const QString &address)
{
    static const QRegularExpression plainName(QStringLiteral("^sqlite:([A-Za-z0-9_-][A-Za-z0-9._-]*)$"));
    const QRegularExpressionMatch match = plainName.match(address);
    return match.hasMatch() ? match.captured(1) : QString();
}

}

SqlService::SqlService(QString folder, std::vector<Migration> migrations, QObject *parent)
    : AsyncReplier(parent)
    , m_folder(std::move(folder))
    , m_migrations(std::move(migrations))
{
}

SqlService::~SqlService() = default;

void SqlService::load(int requestId, const QString &address)
{
    const QString fileName = fileNameOf(address);
    if (fileName.isEmpty()) {
        reject(requestId, QStringLiteral("invalid database address \"%1\": expected sqlite:FILE_NAME").arg(address));
        return;
    }
    std::unique_ptr<Connection> &slot = m_connections[address];
    if (!slot)
        slot = std::make_unique<Connection>(address);
    Connection *connection = slot.get();
    const QString path = m_folder + QLatin1Char('/') + fileName;
    connection->worker.post([this, connection, requestId, address, path] {
        try {
            connection->database.reset();
            if (!QDir().mkpath(m_folder))
                throw SqlError(QStringLiteral("cannot create the folder %1").arg(m_folder).toStdString());
            connection->database = std::make_unique<SqliteDatabase>(path);
            if (!connection->migrated) {
                Migrations::apply(*connection->database, m_migrations);
                connection->migrated = true;
            }
            resolve(requestId, address);
        } catch (const std::exception &e) {
            connection->database.reset();
            reject(requestId, QString::fromUtf8(e.what()));
        }
    });
}

void SqlService::runOnLoaded(int requestId, const QString &address, Task task)
{
    const auto found = m_connections.find(address);
    if (found == m_connections.end()) {
        reject(requestId, QStringLiteral("database %1 is not loaded").arg(address));
        return;
    }
    Connection *connection = found->second.get();
    connection->worker.post([this, connection, requestId, address, task = std::move(task)] {
        if (!connection->database) {
            reject(requestId, QStringLiteral("database %1 is not loaded").arg(address));
            return;
        }
        try {
            resolve(requestId, task(*connection->database));
        } catch (const std::exception &e) {
            reject(requestId, QString::fromUtf8(e.what()));
        }
    });
}

void SqlService::execute(int requestId, const QString &address, const QString &sql, const QJsonArray &params)
{
    runOnLoaded(requestId, address,
                [sql, params](SqliteDatabase &db) -> QJsonValue { return db.execute(sql, params); });
}

void SqlService::select(int requestId, const QString &address, const QString &sql, const QJsonArray &params)
{
    runOnLoaded(requestId, address, [sql, params](SqliteDatabase &db) -> QJsonValue { return db.select(sql, params); });
}

void SqlService::batch(int requestId, const QString &address, const QJsonArray &statements)
{
    runOnLoaded(requestId, address,
                [statements](SqliteDatabase &db) -> QJsonValue { return db.executeBatch(statements); });
}
