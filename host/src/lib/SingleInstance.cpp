#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

namespace {

// The socket's name: short enough for any system's limit on socket paths,
// and one per profile folder.
QString serverNameFor(const QString &profileFolder)
{
    const QByteArray digest =
        QCryptographicHash::hash(QDir(profileFolder).absolutePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("vantoria-") + QString::fromLatin1(digest.toHex().left(24));
}

}

SingleInstance::SingleInstance(const QString &profileFolder, QObject *parent)
    : QObject(parent)
    , m_profileFolder(profileFolder)
    , m_serverName(serverNameFor(profileFolder))
    , m_lock(profileFolder + QStringLiteral("/terminal.lock"))
{
    // The lock is held for as long as the terminal runs: it is stale only
    // when the process that wrote it is gone, never by its age.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            socket->disconnectFromServer();
            socket->deleteLater();
            emit showRequested();
        }
    });
}

bool SingleInstance::claim()
{
    QDir().mkpath(m_profileFolder);
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError)
        return false;
    // A folder that cannot hold the lock must not keep the counter from
    // working; the database in it will say what is wrong.
    std::fprintf(stderr, "vantoria: cannot lock %s; starting without the one-terminal check\n",
                 qPrintable(m_lock.fileName()));
    return true;
}

void SingleInstance::listen()
{
    // A socket file left by a terminal that crashed; the lock says none runs.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        std::fprintf(stderr, "vantoria: later starts cannot reach this terminal: %s\n",
                     qPrintable(m_server.errorString()));
}

bool SingleInstance::askRunningToShow()
{
    // The running terminal may have taken the lock an instant ago and not
    // listen yet.
    const QDeadlineTimer deadline(5000);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}
