#pragma once

#include "HostContext.h"

#include <QWebEngineView>

// The one window of the program: a web view, full screen from the start.
class TerminalWindow : public QWebEngineView
{
    Q_OBJECT
public:
    TerminalWindow(const WindowTable &table, QWebEnginePage *page);

    // Shows the window as the window table says, on the screen it opens on.
    void open();
    // Restores the window if minimised, raises it and gives it the focus.
    void bringForward();

protected:
    void changeEvent(QEvent *event) override;
    // Closing the terminal's window ends the program, popups or not.
    void closeEvent(QCloseEvent *event) override;

private:
    WindowTable m_table;
};
