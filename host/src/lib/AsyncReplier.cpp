#include "AsyncReplier.h"

#include <QThread>

void AsyncReplier::resolve(int requestId, const QJsonValue &value)
{
    settle(requestId, true, value);
}

void AsyncReplier::reject(int requestId, const QString &error)
{
    settle(requestId, false, error);
}

void AsyncReplier::settle(int requestId, bool ok, const QJsonValue &value)
{
    const QVariant reply = value.toVariant();
    if (QThread::currentThread() == thread()) {
        emit settled(requestId, ok, reply);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, requestId, ok, reply] { emit settled(requestId, ok, reply); }, Qt::QueuedConnection);
}
