#include "HostContext.h"

#include "InstallationConfig.h"
#include "UserFolders.h"

#include <QThread>

#include <stdexcept>

HostContext HostContext::build()
{
    const InstallationConfig config =
        InstallationConfig::readFile(UserFolders::configFolder() + QStringLiteral("/config.json"));
    HostContext context{WindowTable{}, FileSet(QStringLiteral(":/fileset"), config.scriptOverrides()),
                        config.renderingPath()};
    if (!context.fileSet.hasStartPage())
        throw std::runtime_error("the interface file set has no start page");
    return context;
}

std::optional<HostContext> HostContext::buildOnOwnThread(QString *error)
{
    std::optional<HostContext> context;
    bool ran = false;
    QThread *builder = QThread::create([&] {
        ran = true;
        try {
            context = build();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
    });
    builder->setStackSize(8u * 1024u * 1024u);
    builder->start();
    builder->wait();
    delete builder;
    if (!ran)
        *error = QStringLiteral("the thread that builds the context could not be started");
    return context;
}
