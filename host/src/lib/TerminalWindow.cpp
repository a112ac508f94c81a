#include "TerminalWindow.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

TerminalWindow::TerminalWindow(const WindowTable &table, QWebEnginePage *page)
    : m_table(table)
{
    setObjectName(table.label);
    setWindowTitle(table.title);
    setPage(page);
    resize(table.innerSize);
}

void TerminalWindow::open()
{
    if (!m_table.fullScreen) {
        show();
        return;
    }
    showFullScreen();
    // Without a window manager the full-screen request alone is not honoured:
    // cover the screen explicitly.
    setGeometry(screen()->geometry());
    activateWindow();
}

void TerminalWindow::bringForward()
{
    if (isMinimized() || !isVisible())
        open();
    raise();
    activateWindow();
}

void TerminalWindow::changeEvent(QEvent *event)
{
    QWebEngineView::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if (change->oldState().testFlag(Qt::WindowFullScreen) && !isFullScreen() && !isMinimized())
        resize(m_table.innerSize);
}

void TerminalWindow::closeEvent(QCloseEvent *event)
{
    QWebEngineView::closeEvent(event);
    QCoreApplication::quit();
}
