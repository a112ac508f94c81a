#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

// One running terminal per user profile. Two would each hold their own
// pending bets, and a stale window could place bets already placed. The
// first start holds a lock file in the profile's configuration folder and
// listens on a local socket named for that folder; a later start finds the
// lock taken, asks the running one to bring its window forward, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &profileFolder, QObject *parent = nullptr);

    // Takes the profile's lock; false when a running terminal holds it. A
    // lock left by a terminal that crashed is taken over.
    bool claim();
    // In the first start, once the application exists: listens for later ones.
    void listen();
    // In a later start: asks the running terminal to show its window, giving
    // it a few seconds to start listening. Answers whether it was reached.
    bool askRunningToShow();

signals:
    void showRequested();

private:
    QString m_profileFolder;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
};
