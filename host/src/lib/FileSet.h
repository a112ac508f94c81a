#pragma once

#include <QByteArray>
#include <QString>

// The interface file set: the pages, scripts and media served to the web view,
// read from a folder (the embedded resource ":/fileset" in the program).
class FileSet
{
public:
    struct File
    {
        QString path; // the path inside the set that answers the request
        QByteArray contentType;
        QByteArray content;
    };

    FileSet(QString root, QByteArray configOverrides);

    // Whether the set can serve its start page at all.
    bool hasStartPage() const;

    // The file that answers a request for urlPath: the path itself, else the
    // path + ".html", else the path + "/index.html", else "index.html".
    File resolve(const QString &urlPath) const;

    static QByteArray contentTypeFor(const QString &path);

private:
    bool isFile(const QString &relativePath) const;
    QString answeringPath(const QString &urlPath) const;

    QString m_root;
    QByteArray m_configOverrides;
};
