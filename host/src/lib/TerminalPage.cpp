#include "TerminalPage.h"

#include "AppIdentity.h"
#include "BridgeScript.h"

#include <QWebChannel>
#include <QWebEngineScriptCollection>

TerminalPage::TerminalPage(QWebEngineProfile *profile, QWebChannel *bridge, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_bridge(bridge)
{
    scripts().insert(bridgeScript());
}

bool TerminalPage::isOwnOrigin(const QUrl &url)
{
    return url.scheme() == QLatin1String(AppIdentity::scheme) && url.host() == QLatin1String(AppIdentity::host);
}

bool TerminalPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (isMainFrame) {
        QWebChannel *wanted = isOwnOrigin(url) ? m_bridge : nullptr;
        if (webChannel() != wanted)
            setWebChannel(wanted);
    }
    return true;
}
