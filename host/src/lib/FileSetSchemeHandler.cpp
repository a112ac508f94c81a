#include "FileSetSchemeHandler.h"

#include "AppIdentity.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

FileSetSchemeHandler::FileSetSchemeHandler(FileSet fileSet, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_fileSet(std::move(fileSet))
{
}

void FileSetSchemeHandler::registerScheme()
{
    // A secure, CORS-enabled scheme with a host gives the pages a proper
    // origin that the operator's server can admit. Never LocalScheme: it
    // would block the pages' requests to the server.
    QWebEngineUrlScheme scheme(AppIdentity::scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void FileSetSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestUrl().host() != QLatin1String(AppIdentity::host)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    FileSet::File file = m_fileSet.resolve(job->requestUrl().path());
    auto *body = new QBuffer(job);
    body->setData(std::move(file.content));
    job->reply(file.contentType, body);
}
