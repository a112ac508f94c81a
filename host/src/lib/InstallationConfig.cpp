#include "InstallationConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

const QStringList &InstallationConfig::knownKeys()
{
    static const QStringList keys = {QStringLiteral("API_BASE_URL"), QStringLiteral("DOWNLOAD_URL"),
                                     QStringLiteral("RESULTS_CHART_URL")};
    return keys;
}

const QString &InstallationConfig::renderingKey()
{
    static const QString key = QStringLiteral("VIEW_RENDERING");
    return key;
}

namespace {

std::optional<RenderingPath> renderingPathNamed(const QString &name)
{
    if (name == QLatin1String("software"))
        return RenderingPath::Software;
    if (name == QLatin1String("hardware"))
        return RenderingPath::Hardware;
    return std::nullopt;
}

}

InstallationConfig InstallationConfig::readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    InstallationConfig config = error.isEmpty() ? parse(file.readAll(), &error) : InstallationConfig{};
    if (!error.isEmpty())
        std::fprintf(stderr, "vantoria: ignoring %s: %s\n", qPrintable(path), qPrintable(error));
    return config;
}

InstallationConfig InstallationConfig::parse(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString() + QStringLiteral(" at offset ") + QString::number(parseError.offset);
        return {};
    }
    if (!document.isObject()) {
        *error = QStringLiteral("the file must hold one JSON object");
        return {};
    }
    InstallationConfig config;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool isRendering = it.key() == renderingKey();
        if (!isRendering && !knownKeys().contains(it.key())) {
            *error = QStringLiteral("unknown key \"%1\" (known: %2, %3)")
                         .arg(it.key(), knownKeys().join(QStringLiteral(", ")), renderingKey());
            return {};
        }
        if (!it.value().isString()) {
            *error = QStringLiteral("the value of \"%1\" must be text").arg(it.key());
            return {};
        }
        if (!isRendering) {
            config.m_values.insert(it.key(), it.value().toString());
            continue;
        }
        config.m_renderingPath = renderingPathNamed(it.value().toString());
        if (!config.m_renderingPath) {
            *error = QStringLiteral("the value of \"%1\" must be \"software\" or \"hardware\"").arg(it.key());
            return {};
        }
    }
    return config;
}

QByteArray InstallationConfig::scriptOverrides() const
{
    QByteArray script;
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        // A one-element JSON array gives a correctly escaped script literal.
        const QByteArray literal = QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact);
        script += "\nvar " + it.key().toLatin1() + " = " + literal.mid(1, literal.size() - 2) + ";";
    }
    if (!script.isEmpty())
        script += '\n';
    return script;
}
