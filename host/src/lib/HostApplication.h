#pragma once

#include "HostContext.h"

#include <memory>

class AppInfo;
class CommandDispatcher;
class FileSetSchemeHandler;
class KeyValueStore;
class LinkOpener;
class QuitOnSignal;
class ReceiptPrinter;
class QWebChannel;
class QWebEngineProfile;
class SpeechService;
class SqlService;
class TerminalPage;
class TerminalWindow;

// The running host: web profile, services, bridge, native commands and the
// window, built in start-up order and torn down in reverse.
class HostApplication
{
public:
    explicit HostApplication(HostContext context);
    ~HostApplication();

    // Another start on the same profile asked for the terminal.
    void bringWindowForward();

private:
    HostContext m_context;
    std::unique_ptr<QuitOnSignal> m_quitOnSignal;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<FileSetSchemeHandler> m_schemeHandler;
    std::unique_ptr<SqlService> m_sql;
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<LinkOpener> m_links;
    std::unique_ptr<AppInfo> m_appInfo;
    std::unique_ptr<SpeechService> m_speech;
    std::unique_ptr<ReceiptPrinter> m_printer;
    std::unique_ptr<CommandDispatcher> m_commands;
    std::unique_ptr<QWebChannel> m_bridge;
    std::unique_ptr<TerminalPage> m_page;
    std::unique_ptr<TerminalWindow> m_window;
};
