#include "SerialWorker.h"

SerialWorker::SerialWorker(const QString &name)
{
    m_thread.setObjectName(name);
    m_context.moveToThread(&m_thread);
    m_thread.start();
}

SerialWorker::~SerialWorker()
{
    // Quitting from a task of its own lets every earlier task run first.
    post([this] { m_thread.quit(); });
    m_thread.wait();
}

void SerialWorker::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(&m_context, std::move(task), Qt::QueuedConnection);
}
