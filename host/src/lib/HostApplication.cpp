#include "HostApplication.h"

#include "AppIdentity.h"
#include "AppInfo.h"
#include "CommandDispatcher.h"
#include "FileSetSchemeHandler.h"
#include "KeyValueStore.h"
#include "LinkOpener.h"
#include "Migrations.h"
#include "NativeCommands.h"
#include "PopupWindow.h"
#include "QuitOnSignal.h"
#include "ReceiptPrinter.h"
#include "SpeechService.h"
#include "SqlService.h"
#include "TerminalPage.h"
#include "TerminalWindow.h"
#include "UserFolders.h"

#include <QThreadPool>
#include <QWebChannel>
#include <QWebEngineProfile>

#include <cstdio>

HostApplication::HostApplication(HostContext context)
    : m_context(std::move(context))
    , m_quitOnSignal(std::make_unique<QuitOnSignal>())
{
    const QString storage = UserFolders::dataFolder() + QStringLiteral("/webview");
    m_profile = std::make_unique<QWebEngineProfile>(QLatin1String(AppIdentity::identifier));
    m_profile->setPersistentStoragePath(storage);
    m_profile->setCachePath(storage + QStringLiteral("-cache"));
    m_schemeHandler = std::make_unique<FileSetSchemeHandler>(m_context.fileSet);
    m_profile->installUrlSchemeHandler(AppIdentity::scheme, m_schemeHandler.get());

    // Host services, then the command table.
    m_sql = std::make_unique<SqlService>(UserFolders::configFolder(), Migrations::terminalSchema());
    m_store = std::make_unique<KeyValueStore>(UserFolders::configFolder());
    m_links = std::make_unique<LinkOpener>();
    m_appInfo = std::make_unique<AppInfo>();
    m_speech = std::make_unique<SpeechService>();
    m_printer = std::make_unique<ReceiptPrinter>();
    m_commands = std::make_unique<CommandDispatcher>();

    m_bridge = std::make_unique<QWebChannel>();
    m_bridge->registerObject(QStringLiteral("core"), m_commands.get());
    m_bridge->registerObject(QStringLiteral("sql"), m_sql.get());
    m_bridge->registerObject(QStringLiteral("store"), m_store.get());
    m_bridge->registerObject(QStringLiteral("app"), m_appInfo.get());
    m_bridge->registerObject(QStringLiteral("links"), m_links.get());
    m_bridge->registerObject(QStringLiteral("speech"), m_speech.get());

    m_page = std::make_unique<TerminalPage>(m_profile.get(), m_bridge.get());
    m_window = std::make_unique<TerminalWindow>(m_context.window, m_page.get());
    registerNativeCommands(*m_commands, m_window.get(), *m_printer);

    m_window->open();
    m_page->load(QUrl(QStringLiteral("%1/%2").arg(QLatin1String(AppIdentity::origin), m_context.window.startPage)));
}

void HostApplication::bringWindowForward()
{
    std::fprintf(stderr, "vantoria: another start on this profile; bringing the window forward\n");
    m_window->bringForward();
}

HostApplication::~HostApplication()
{
    // The page goes before its profile, so that the engine writes out what it
    // holds; running commands finish before the objects they reply through.
    PopupWindow::closeAll();
    m_window.reset();
    m_page.reset();
    QThreadPool::globalInstance()->waitForDone();
    m_bridge.reset();
    m_printer.reset();
    m_commands.reset();
    m_sql.reset();
    m_store.reset();
    m_profile.reset();
}
