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

// One function scope keeps the script's helpers out of the world's globals.
QWebEngineScript documentScript(const QString &name, const QByteArray &body, quint32 world)
{
    QByteArray source = "(function () {\n" + body + "\n})();\n";
    source.replace("@ORIGIN@", AppIdentity::origin);
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromUtf8(source));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

}

QList<QWebEngineScript> bridgeScripts()
{
    // Both scripts read the one table of the calls the pages may make.
    const QByteArray hostCalls = readResource(QStringLiteral(":/bridge/host_calls.js")) + "\n";
    const QByteArray relay = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + "\n" + hostCalls
                             + readResource(QStringLiteral(":/bridge/relay.js"));
    const QByteArray bridge = hostCalls + readResource(QStringLiteral(":/bridge/bridge.js"));
    return {documentScript(QStringLiteral("host-bridge-relay"), relay, bridgeRelayWorld),
            documentScript(QStringLiteral("host-bridge"), bridge, QWebEngineScript::MainWorld)};
}
