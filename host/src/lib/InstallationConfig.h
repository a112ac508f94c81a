#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Settings of one installation that replace the defaults of the embedded
// config.js without a rebuild, read from config.json in the configuration
// folder.
class InstallationConfig
{
public:
    static const QStringList &knownKeys();

    // A missing file gives no overrides; a malformed one is reported on
    // standard error and ignored as a whole.
    static InstallationConfig readFile(const QString &path);
    static InstallationConfig parse(const QByteArray &json, QString *error);

    // Script lines that assign each override to its global, appended to config.js.
    QByteArray scriptOverrides() const;

    const QMap<QString, QString> &values() const { return m_values; }

private:
    QMap<QString, QString> m_values;
};
