#include "UserFolders.h"

#include "AppIdentity.h"

#include <QStandardPaths>

namespace UserFolders {

QString configFolder()
{
#ifdef Q_OS_WIN
    // The roaming application-data folder, not the local one Qt calls "config".
    const QString base = qEnvironmentVariable("APPDATA");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return base + QLatin1Char('/') + QLatin1String(AppIdentity::identifier);
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(AppIdentity::identifier);
}

}
