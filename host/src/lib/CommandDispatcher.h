#pragma once

#include "AsyncReplier.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <map>

// The native command table of the pages: `core.invoke(name, args)`.
class CommandDispatcher : public AsyncReplier
{
    Q_OBJECT
public:
    // How a command answers; either member may be called from any thread, once.
    struct Reply
    {
        std::function<void(const QJsonValue &)> resolve;
        std::function<void(const QString &)> reject;
    };

    struct Command
    {
        QStringList textArguments; // each must be present and be text
        bool runsOnWindowThread = false; // otherwise a task of the thread pool
        std::function<void(const QJsonObject &args, const Reply &reply)> run;
    };

    // A command whose work is done when its function returns; it throws
    // std::runtime_error to reject with the error's text.
    static Command immediate(QStringList textArguments, bool runsOnWindowThread,
                             std::function<QJsonValue(const QJsonObject &args)> work);

    using AsyncReplier::AsyncReplier;
    void add(const QString &name, Command command);

public slots:
    void invoke(int requestId, const QString &name, const QJsonObject &args);

private:
    std::map<QString, Command> m_commands;
};
