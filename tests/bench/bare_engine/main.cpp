// The smallest web view that shows a page: a one-line page from a custom
// scheme in the engine's default profile, no bridge, no settings of our
// own. The start-up benchmark measures the terminal against it.
#include <QApplication>
#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

class OneLinePage : public QWebEngineUrlSchemeHandler
{
public:
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        auto *page = new QBuffer(job);
        page->setData("<!DOCTYPE html><title>bare</title><p>The bare engine.</p>");
        job->reply("text/html", page);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QWebEngineUrlScheme scheme("app");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);

    QApplication application(argc, argv);
    OneLinePage handler;
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("app", &handler);
    QWebEngineView view;
    view.resize(1366, 768);
    view.show();
    view.load(QUrl(QStringLiteral("app://localhost/index.html")));
    return application.exec();
}
