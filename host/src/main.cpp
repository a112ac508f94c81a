#include "AppIdentity.h"
#include "FileSetSchemeHandler.h"
#include "HostApplication.h"
#include "HostContext.h"
#include "SingleInstance.h"
#include "UserFolders.h"
#include "ViewRendering.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>
#include <utility>

int main(int argc, char *argv[])
{
    // The web engine reports its start-up parameters at info level; a user
    // starting the terminal from a shell has no use for them. QT_LOGGING_RULES
    // still turns them back on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    // A second start on the same profile shows the running terminal and ends
    // before the web engine starts, so a double click costs nothing.
    SingleInstance instance(UserFolders::configFolder());
    if (!instance.claim()) {
        const QCoreApplication messenger(argc, argv);
        if (!instance.askRunningToShow()) {
            std::fprintf(stderr, "vantoria: a terminal already runs for this user but does not answer\n");
            return 1;
        }
        std::fprintf(stderr, "vantoria: already running for this user; its window is brought forward\n");
        return 0;
    }

    FileSetSchemeHandler::registerScheme();

    QString error;
    std::optional<HostContext> context = HostContext::buildOnOwnThread(&error);
    if (!context) {
        std::fprintf(stderr, "vantoria: cannot start: %s\n", qPrintable(error));
        return 101;
    }
    chooseViewRendering(context->renderingPath);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QLatin1String(AppIdentity::productName));
    QApplication::setApplicationVersion(QLatin1String(AppIdentity::version));
    instance.listen();
    std::optional<HostApplication> host(std::in_place, std::move(*context));
    QObject::connect(&instance, &SingleInstance::showRequested, &application, [&host] {
        if (host)
            host->bringWindowForward();
    });
    // The host closes (the engine writing out the pages' storage) while the
    // application quits, not after: when Windows ends the session, Qt quits
    // from inside the end-session message, and the process may be ended as
    // soon as that message is answered. A signal, a closed window and
    // close_window take the same path.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application, [&host] { host.reset(); });
    return application.exec();
}
