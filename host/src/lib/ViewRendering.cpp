#include "ViewRendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

void chooseViewRendering()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
