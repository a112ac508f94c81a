#include "TerminalPage.h"

#include "BridgeScript.h"

#include <QWebChannel>
#include <QWebEngineScriptCollection>

TerminalPage::TerminalPage(QWebEngineProfile *profile, QWebChannel *bridge, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    scripts().insert(bridgeScripts());
    setWebChannel(bridge, bridgeRelayWorld);
}
