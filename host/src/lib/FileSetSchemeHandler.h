#pragma once

#include "FileSet.h"

#include <QWebEngineUrlSchemeHandler>

// Answers every request of the program's own scheme from the file set.
class FileSetSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    FileSetSchemeHandler(FileSet fileSet, QObject *parent = nullptr);

    // Registers the scheme with the web engine; must run before the
    // application object exists.
    static void registerScheme();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    FileSet m_fileSet;
};
