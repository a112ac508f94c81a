#pragma once

#include <QWebEnginePage>

class QWebChannel;

// The page of the terminal's window, carrying the host bridge. The web
// channel lives in a world of its own that no page script can reach; only the
// bridge's relay, installed for our own origin, speaks to it.
class TerminalPage : public QWebEnginePage
{
    Q_OBJECT
public:
    TerminalPage(QWebEngineProfile *profile, QWebChannel *bridge, QObject *parent = nullptr);

protected:
    // Windows opened by page scripts become popup windows of their own.
    QWebEnginePage *createWindow(WebWindowType type) override;
};
