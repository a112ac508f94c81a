#pragma once

#include "RenderingPath.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// Settings of one installation, read from config.json in the configuration
// folder: the pages' settings, which replace the defaults of the embedded
// config.js without a rebuild, and the host's own (how the view is drawn).
class InstallationConfig
{
public:
    // The pages' settings, each a global of config.js.
    static const QStringList &knownKeys();
    // The host's setting of the rendering path: "software" or "hardware".
    static const QString &renderingKey();

    // A missing file gives no overrides; a malformed one is reported on
    // standard error and ignored as a whole.
    static InstallationConfig readFile(const QString &path);
    static InstallationConfig parse(const QByteArray &json, QString *error);

    // Script lines that assign each override to its global, appended to config.js.
    QByteArray scriptOverrides() const;

    // The pages' settings only.
    const QMap<QString, QString> &values() const { return m_values; }
    // Empty when the file leaves it to the platform's default.
    std::optional<RenderingPath> renderingPath() const { return m_renderingPath; }

private:
    QMap<QString, QString> m_values;
    std::optional<RenderingPath> m_renderingPath;
};
