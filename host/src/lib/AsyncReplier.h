#pragma once

#include <QJsonValue>
#include <QObject>

// A bridge object whose operations finish later, on some other thread. The
// page passes a request id with every call and receives the outcome through
// the settled signal, always on the object's own (window) thread.
class AsyncReplier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Both may be called from any thread.
    void resolve(int requestId, const QJsonValue &value);
    void reject(int requestId, const QString &error);

signals:
    // Carried as a QVariant: the web channel turns that, not a QJsonValue,
    // into the matching script value.
    void settled(int requestId, bool ok, const QVariant &value);

private:
    void settle(int requestId, bool ok, const QJsonValue &value);
};
