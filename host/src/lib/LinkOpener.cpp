#include "LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool LinkOpener::isOpenable(const QUrl &url)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                        QStringLiteral("tel")};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

bool LinkOpener::open(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return isOpenable(url) && QDesktopServices::openUrl(url);
}
