#pragma once

#include "AsyncReplier.h"
#include "Migrations.h"

#include <QJsonArray>

#include <map>
#include <memory>

class SerialWorker;
class SqliteDatabase;

// The SQL service of the pages. A database is named by an address
// "sqlite:FILE", FILE being a plain file name in the configuration folder.
// The requests for one address run on a worker thread of their own, in the
// order the page issued them.
class SqlService : public AsyncReplier
{
    Q_OBJECT
public:
    SqlService(QString folder, std::vector<Migration> migrations, QObject *parent = nullptr);
    ~SqlService() override;

public slots:
    // Opens (creating when missing) the file, replacing an earlier
    // connection of the address; the first load also applies the migrations.
    // Resolves with the address.
    void load(int requestId, const QString &address);
    void execute(int requestId, const QString &address, const QString &sql, const QJsonArray &params);
    void select(int requestId, const QString &address, const QString &sql, const QJsonArray &params);
    // Runs [sql, params] pairs in one transaction, all or nothing (see
    // SqliteDatabase::executeBatch); resolves with one execute result per
    // pair, or rejects with the first failure.
    void batch(int requestId, const QString &address, const QJsonArray &statements);

private:
    struct Connection;
    using Task = std::function<QJsonValue(SqliteDatabase &)>;
    void runOnLoaded(int requestId, const QString &address, Task task);

    QString m_folder;
    std::vector<Migration> m_migrations;
    std::map<QString, std::unique_ptr<Connection>> m_connections;
};
