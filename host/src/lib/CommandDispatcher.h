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
    struct Command
    {
        QStringList textArguments; // each must be present and be text
        bool runsOnWindowThread = false;
        // The reply; throws std::runtime_error to reject with its text.
        std::function<QJsonValue(const QJsonObject &args)> run;
    };

    using AsyncReplier::AsyncReplier;
    void add(const QString &name, Command command);

public slots:
    void invoke(int requestId, const QString &name, const QJsonObject &args);

private:
    void runAndReply(int requestId, const Command &command, const QJsonObject &args);

    std::map<QString, Command> m_commands;
};
