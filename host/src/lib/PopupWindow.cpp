#include "PopupWindow.h"

#include <QApplication>
#include <QWebEnginePage>

PopupWindow::PopupWindow(QWebEngineProfile *profile)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setPage(new QWebEnginePage(profile, this));
    connect(page(), &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    resize(800, 600);
}

void PopupWindow::closeAll()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *popup = qobject_cast<PopupWindow *>(widget))
            delete popup;
    }
}
