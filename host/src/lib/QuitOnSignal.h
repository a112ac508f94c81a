#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a normal quit of the event loop, so that the
// web engine can write out what it keeps in memory (local storage) first.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);

private:
    QSocketNotifier *m_notifier = nullptr;
};
