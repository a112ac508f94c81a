#include "AppIdentity.h"
#include "FileSetSchemeHandler.h"
#include "HostApplication.h"
#include "HostContext.h"
#include "ViewRendering.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The web engine reports its start-up parameters at info level; a user
    // starting the terminal from a shell has no use for them. QT_LOGGING_RULES
    // still turns them back on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    FileSetSchemeHandler::registerScheme();
    chooseViewRendering();

    QString error;
    std::optional<HostContext> context = HostContext::buildOnOwnThread(&error);
    if (!context) {
        std::fprintf(stderr, "vantoria: cannot start: %s\n", qPrintable(error));
        return 101;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QLatin1String(AppIdentity::productName));
    QApplication::setApplicationVersion(QLatin1String(AppIdentity::version));
    HostApplication host(std::move(*context));
    return application.exec();
}
