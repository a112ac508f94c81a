#pragma once

#include <QWebEnginePage>

class QWebChannel;

// The page of the terminal's window. The host bridge is attached only while
// the main frame shows one of the program's own pages.
class TerminalPage : public QWebEnginePage
{
    Q_OBJECT
public:
    TerminalPage(QWebEngineProfile *profile, QWebChannel *bridge, QObject *parent = nullptr);

    static bool isOwnOrigin(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QWebChannel *m_bridge;
};
