#include "TerminalWindow.h"

#include <QWindowStateChangeEvent>
#include <QCoreApplication>
#include <QScreen>

TerminalWindow::TerminalWindow(const WindowSpec &spec, QWebEnginePage *page)
    : m_spec(spec)
{
    setObjectName(spec.label);
    setWindowTitle(spec.title);
    setPage(page);
    resize(spec.innerSize);
}

void TerminalWindow::open()
{
    if (!m_spec.fullScreen) {
        show();
        return;
    }
    showFullScreen();
    // Without a window manager the full-screen request alone is not honoured:
    // cover the screen explicitly.
    setGeometry(screen()->geometry());
    activateWindow();
}

void TerminalWindow::changeEvent(QEvent *event)
{
    QWebEngineView::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if (change->oldState().testFlag(Qt::WindowFullScreen) && !isFullScreen() && !isMinimized())
        resize(m_spec.innerSize);
}

void TerminalWindow::closeEvent(QCloseEvent *event)
{
    QWebEngineView::closeEvent(event);
    QCoreApplication::quit();
}
