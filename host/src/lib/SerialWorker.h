#pragma once

#include <QObject>
#include <QThread>

#include <functional>

// A thread of its own that runs the tasks posted to it one after another, in
// the order they were posted. Destroying it finishes every task posted before.
class SerialWorker
{
public:
    explicit SerialWorker(const QString &name);
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> task);

private:
    QThread m_thread;
    QObject m_context; // lives on m_thread; the queued tasks are delivered to it
};
