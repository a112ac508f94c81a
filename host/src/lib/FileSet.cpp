#include "FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {
const QString startPage = QStringLiteral("index.html");
const QString configScript = QStringLiteral("config.js");
}

FileSet::FileSet(QString root, QByteArray configOverrides)
    : m_root(std::move(root))
    , m_configOverrides(std::move(configOverrides))
{
}

bool FileSet::hasStartPage() const
{
    return isFile(startPage);
}

bool FileSet::isFile(const QString &relativePath) const
{
    return QFileInfo(m_root + QLatin1Char('/') + relativePath).isFile();
}

QString FileSet::answeringPath(const QString &urlPath) const
{
    const QString path = QDir::cleanPath(urlPath).remove(QRegularExpression(QStringLiteral("^/+")));
    // A path that would climb out of the set never names a file of it.
    if (path.isEmpty() || path == QLatin1String("..") || path.startsWith(QLatin1String("../")))
        return startPage;
    for (const QString &candidate : {path, path + QStringLiteral(".html"), path + QStringLiteral("/index.html")}) {
        if (isFile(candidate))
            return candidate;
    }
    return startPage;
}

FileSet::File FileSet::resolve(const QString &urlPath) const
{
    File file;
    file.path = answeringPath(urlPath);
    file.contentType = contentTypeFor(file.path);
    QFile source(m_root + QLatin1Char('/') + file.path);
    if (source.open(QIODevice::ReadOnly))
        file.content = source.readAll();
    if (file.path == configScript)
        file.content += m_configOverrides;
    return file;
}

QByteArray FileSet::contentTypeFor(const QString &path)
{
    static const QHash<QString, QByteArray> byExtension = {
        {QStringLiteral("html"), "text/html"},     {QStringLiteral("htm"), "text/html"},
        {QStringLiteral("js"), "text/javascript"}, {QStringLiteral("mjs"), "text/javascript"},
        {QStringLiteral("css"), "text/css"},       {QStringLiteral("json"), "application/json"},
        {QStringLiteral("txt"), "text/plain"},     {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},      {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},    {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("webp"), "image/webp"},    {QStringLiteral("ico"), "image/x-icon"},
        {QStringLiteral("mp3"), "audio/mpeg"},     {QStringLiteral("wav"), "audio/wav"},
        {QStringLiteral("ttf"), "font/ttf"},       {QStringLiteral("otf"), "font/otf"},
        {QStringLiteral("woff"), "font/woff"},     {QStringLiteral("woff2"), "font/woff2"},
    };
    return byExtension.value(QFileInfo(path).suffix().toLower(), QByteArrayLiteral("application/octet-stream"));
}
