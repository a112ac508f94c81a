#pragma once

#include <QList>
#include <QWebEngineScript>

// The scripts that install the host bridge in the main frame of the
// program's own pages before any script of the page runs: the relay, in the
// world that holds the web channel, and window.__HOST__ in the page's world.
QList<QWebEngineScript> bridgeScripts();

// The world of the relay; the web channel is attached to this world only.
inline constexpr quint32 bridgeRelayWorld = QWebEngineScript::ApplicationWorld;
