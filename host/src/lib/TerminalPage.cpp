#include "TerminalPage.h"

#include "BridgeScript.h"
#include "PopupWindow.h"

#include <QWebChannel>
#include <QWebEngineScriptCollection>

TerminalPage::TerminalPage(QWebEngineProfile *profile, QWebChannel *bridge, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    scripts().insert(bridgeScripts());
    setWebChannel(bridge, bridgeRelayWorld);
}

QWebEnginePage *TerminalPage::createWindow(WebWindowType)
{
    auto *popup = new PopupWindow(profile());
    popup->show();
    return popup->page();
}
