#include "AppInfo.h"

#include "AppIdentity.h"

QString AppInfo::getVersion() const
{
    return QLatin1String(AppIdentity::version);
}
