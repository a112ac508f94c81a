#pragma once

#include <QWebEngineScript>

// The script that installs the host bridge in the main frame of the
// program's own pages, before any script of the page runs.
QWebEngineScript bridgeScript();
