#include "BridgeScript.h"

#include "AppIdentity.h"

#include <QFile>

namespace {

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the resource %s is missing", qPrintable(path));
    return file.readAll();
}

}

QWebEngineScript bridgeScript()
{
    QByteArray bridge = readResource(QStringLiteral(":/bridge/bridge.js"));
    bridge.replace("@ORIGIN@", AppIdentity::origin);
    // One function scope keeps QWebChannel and the helpers out of the page's globals.
    const QByteArray source = "(function () {\n" + readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + "\n"
        + bridge + "\n})();\n";

    QWebEngineScript script;
    script.setName(QStringLiteral("host-bridge"));
    script.setSourceCode(QString::fromUtf8(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}
