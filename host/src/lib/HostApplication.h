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
// window, built in the order of the members below and torn down in reverse,
// which is the order closing needs.
class HostApplication
{
public:
    explicit HostApplication(HostContext context);
    ~HostApplication();

    // Another start on the same profile asked for the terminal.
    void bringWindowForward();

private:
    // Waits, as it goes, for the native commands still running as tasks of
    // the global thread pool.
    struct RunningCommandsFinish
    {
        ~RunningCommandsFinish();
    };

    HostContext m_context;
    std::unique_ptr<QuitOnSignal> m_quitOnSignal;
    std::unique_ptr<FileSetSchemeHandler> m_schemeHandler; // outlives the profile that uses it
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<SqlService> m_sql;
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<LinkOpener> m_links;
    std::unique_ptr<AppInfo> m_appInfo;
    std::unique_ptr<SpeechService> m_speech;
    std::unique_ptr<CommandDispatcher> m_commands;
    std::unique_ptr<ReceiptPrinter> m_printer; // goes before the commands: a print replies through them
    std::unique_ptr<QWebChannel> m_bridge;
    // Once the page can start no more commands, running ones finish before
    // the objects they use and reply through.
    RunningCommandsFinish m_runningCommandsFinish;
    // The page goes before its profile, so that the engine writes out what it
    // holds.
    std::unique_ptr<TerminalPage> m_page;
    std::unique_ptr<TerminalWindow> m_window;
};
