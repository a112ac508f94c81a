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
    if (QThread::currentThread() == thread()) {
        emit settled(requestId, ok, value);
        return;
    }
    QMetaObject::invokeMethod(this, [this, requestId, ok, value] { emit settled(requestId, ok, value); },
                              Qt::QueuedConnection);
}
