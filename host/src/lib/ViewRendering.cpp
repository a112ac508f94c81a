#include "ViewRendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace {

#ifdef Q_OS_WIN
constexpr RenderingPath platformDefault = RenderingPath::Hardware;
#else
constexpr RenderingPath platformDefault = RenderingPath::Software;
#endif

}

void chooseViewRendering(std::optional<RenderingPath> configured)
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return;
    // The hardware path is Qt's own default graphics interface.
    if (configured.value_or(platformDefault) == RenderingPath::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
