#include "CommandDispatcher.h"

#include <QThreadPool>

#include <stdexcept>

CommandDispatcher::Command CommandDispatcher::immediate(QStringList textArguments, bool runsOnWindowThread,
                                                        std::function<QJsonValue(const QJsonObject &)> work)
{
    return {std::move(textArguments), runsOnWindowThread, [work](const QJsonObject &args, const Reply &reply) {
                try {
                    reply.resolve(work(args));
                } catch (const std::exception &e) {
                    reply.reject(QString::fromUtf8(e.what()));
                }
            }};
}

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
            reject(requestId, QStringLiteral("invalid args `%1` for command `%2`: expected text").arg(argument, name));
            return;
        }
    }
    const Reply reply{[this, requestId](const QJsonValue &value) { resolve(requestId, value); },
                      [this, requestId](const QString &error) { reject(requestId, error); }};
    if (command.runsOnWindowThread)
        command.run(args, reply);
    else
        QThreadPool::globalInstance()->start([run = command.run, args, reply] { run(args, reply); });
}
