#include "AppInfo.h"

#include "AppIdentity.h"

QString AppInfo::getVersion() const
{
    return QLatin1String(AppIdentity::version);
}

QString AppInfo::getName() const
{
    return QLatin1String(AppIdentity::productName);
}

QString AppInfo::getFrameworkVersion() const
{
    return QString::fromLatin1(qVersion());
}
