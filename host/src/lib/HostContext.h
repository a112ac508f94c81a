#pragma once

#include "FileSet.h"
#include "RenderingPath.h"

#include <QSize>
#include <QString>

#include <optional>

// The one window of the program.
struct WindowTable
{
    QString label = QStringLiteral("main");
    QString startPage = QStringLiteral("index.html");
    QString title = QStringLiteral("Vantoria");
    QSize innerSize{800, 600}; // the size it takes when it leaves full screen
    bool fullScreen = true;
};

// Everything the host is built from before any service or window exists.
struct HostContext
{
    WindowTable window;
    FileSet fileSet;
    std::optional<RenderingPath> renderingPath; // empty: the platform's default

    // Builds the context from the embedded file set and the installation's
    // config.json; throws std::runtime_error when it cannot.
    static HostContext build();

    // Builds it on a thread of its own with an 8 MiB stack and waits. On
    // failure returns nothing and fills *error.
    static std::optional<HostContext> buildOnOwnThread(QString *error);
};
