#include "CommandDispatcher.h"

#include <QThreadPool>

#include <stdexcept>

void CommandDispatcher::add(const QString &name, Command command)
{
    m_commands[name] = std::move(command);
}

void CommandDispatcher::invoke(int requestId, const QString &name, const QJsonObject &args)
{
    const auto found = m_commands.find(name);
    if (found == m_commands.end()) {
        reject(requestId, QStringLiteral("command %1 not found").arg(name));
        return;
    }
    const Command &command = found->second;
    for (const QString &argument : command.textArguments) {
        if (!args.value(argument).isString()) {
            reject(requestId, QStringLiteral("invalid args `%1` for command `%2`: expected text")
                                  .arg(argument, name));
            return;
        }
    }
    if (command.runsOnWindowThread) {
        runAndReply(requestId, command, args);
        return;
    }
    QThreadPool::globalInstance()->start([this, requestId, command, args] { runAndReply(requestId, command, args); });
}

void CommandDispatcher::runAndReply(int requestId, const Command &command, const QJsonObject &args)
{
    try {
        resolve(requestId, command.run(args));
    } catch (const std::exception &e) {
        reject(requestId, QString::fromUtf8(e.what()));
    }
}
