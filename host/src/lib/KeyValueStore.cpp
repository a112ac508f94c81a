#include "KeyValueStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

namespace {

QJsonObject readPairs(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        throw std::runtime_error(QStringLiteral("%1 does not hold key-value pairs").arg(path).toStdString());
    return document.object();
}

void writePairs(const QString &path, const QJsonObject &pairs)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(pairs).toJson()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

}

KeyValueStore::KeyValueStore(QString folder, QObject *parent)
    : AsyncReplier(parent)
    , m_folder(std::move(folder))
{
}

void KeyValueStore::run(int requestId, const QString &name, Task task)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    if (!plainName.match(name).hasMatch()) {
        reject(requestId, QStringLiteral("invalid store name \"%1\": expected a plain file name").arg(name));
        return;
    }
    const QString path = m_folder + QLatin1Char('/') + name;
    m_worker.post([this, requestId, path, task = std::move(task)] {
        try {
            resolve(requestId, task(path));
        } catch (const std::exception &e) {
            reject(requestId, QString::fromUtf8(e.what()));
        }
    });
}

void KeyValueStore::load(int requestId, const QString &name)
{
    run(requestId, name, [name](const QString &path) -> QJsonValue {
        readPairs(path);
        return name;
    });
}

void KeyValueStore::get(int requestId, const QString &name, const QString &key)
{
    run(requestId, name, [key](const QString &path) -> QJsonValue { return readPairs(path).value(key); });
}

void KeyValueStore::set(int requestId, const QString &name, const QString &key, const QJsonValue &value)
{
    run(requestId, name, [this, key, value](const QString &path) -> QJsonValue {
        QJsonObject pairs = readPairs(path);
        pairs.insert(key, value);
        if (!QDir().mkpath(m_folder))
            throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(m_folder).toStdString());
        writePairs(path, pairs);
        return QJsonValue::Null;
    });
}
