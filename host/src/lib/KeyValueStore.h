#pragma once

#include "AsyncReplier.h"
#include "SerialWorker.h"

// Named files of key-value pairs (JSON objects) in the configuration folder.
// The pages take it but keep their settings in local storage instead.
class KeyValueStore : public AsyncReplier
{
    Q_OBJECT
public:
    explicit KeyValueStore(QString folder, QObject *parent = nullptr);

public slots:
    // Resolves with the store's name once its file is known to be readable.
    void load(int requestId, const QString &name);
    void get(int requestId, const QString &name, const QString &key);
    void set(int requestId, const QString &name, const QString &key, const QJsonValue &value);

private:
    using Task = std::function<QJsonValue(const QString &path)>;
    void run(int requestId, const QString &name, Task task);

    QString m_folder;
    SerialWorker m_worker{QStringLiteral("store")};
};
