#include "HostApplication.h"

#include "AppIdentity.h"
#include "BridgeObjects.h"
#include "FileSetSchemeHandler.h"
#include "Migrations.h"
#include "NativeCommands.h"
#include "PopupWindow.h"
#include "QuitOnSignal.h"
#include "ReceiptPrinter.h"
#include "TerminalPage.h"
#include "TerminalWindow.h"
#include "UserFolders.h"

#include <QThreadPool>
#include <QWebChannel>
#include <QWebEngineProfile>

#include <cstdio>

namespace {

std::unique_ptr<QWebEngineProfile> terminalProfile(FileSetSchemeHandler *schemeHandler)
{
    const QString storage = UserFolders::dataFolder() + QStringLiteral("/webview");
    auto profile = std::make_unique<QWebEngineProfile>(QLatin1String(AppIdentity::identifier));
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(storage + QStringLiteral("-cache"));
    profile->installUrlSchemeHandler(AppIdentity::scheme, schemeHandler);
    return profile;
}

std::unique_ptr<QWebChannel> bridgeOf(const BridgeObjects &objects)
{
    auto bridge = std::make_unique<QWebChannel>();
    objects.forEach(
        [&bridge](const char *name, QObject *object) { bridge->registerObject(QLatin1String(name), object); });
    return bridge;
}

}

HostApplication::HostApplication(HostContext context)
    : m_context(std::move(context))
    , m_quitOnSignal(std::make_unique<QuitOnSignal>())
    , m_schemeHandler(std::make_unique<FileSetSchemeHandler>(m_context.fileSet))
    , m_profile(terminalProfile(m_schemeHandler.get()))
    , m_sql(std::make_unique<SqlService>(UserFolders::configFolder(), Migrations::terminalSchema()))
    , m_store(std::make_unique<KeyValueStore>(UserFolders::configFolder()))
    , m_links(std::make_unique<LinkOpener>())
    , m_appInfo(std::make_unique<AppInfo>())
    , m_speech(std::make_unique<SpeechService>())
    , m_commands(std::make_unique<CommandDispatcher>())
    , m_printer(std::make_unique<ReceiptPrinter>())
    , m_bridge(bridgeOf({.core = m_commands.get(),
                         .sql = m_sql.get(),
                         .store = m_store.get(),
                         .app = m_appInfo.get(),
                         .links = m_links.get(),
                         .speech = m_speech.get()}))
    , m_page(std::make_unique<TerminalPage>(m_profile.get(), m_bridge.get()))
    , m_window(std::make_unique<TerminalWindow>(m_context.window, m_page.get()))
{
    registerNativeCommands(*m_commands, m_window.get(), *m_printer);
    m_window->open();
    m_page->load(QUrl(QStringLiteral("%1/%2").arg(QLatin1String(AppIdentity::origin), m_context.window.startPage)));
}

void HostApplication::bringWindowForward()
{
    std::fprintf(stderr, "vantoria: another start on this profile; bringing the window forward\n");
    m_window->bringForward();
}

// The members go in reverse order of declaration; the popups are pages of
// the profile too, and go first.
HostApplication::~HostApplication()
{
    PopupWindow::closeAll();
}

HostApplication::RunningCommandsFinish::~RunningCommandsFinish()
{
    QThreadPool::globalInstance()->waitForDone();
}
