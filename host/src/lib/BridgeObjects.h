#pragma once

#include "AppInfo.h"
#include "CommandDispatcher.h"
#include "KeyValueStore.h"
#include "LinkOpener.h"
#include "SpeechService.h"
#include "SqlService.h"

// The host objects the pages reach through the bridge, under the names the
// table of host calls (host/src/bridge/host_calls.js) gives them.
struct BridgeObjects
{
    CommandDispatcher *core = nullptr;
    SqlService *sql = nullptr;
    KeyValueStore *store = nullptr;
    AppInfo *app = nullptr;
    LinkOpener *links = nullptr;
    SpeechService *speech = nullptr;

    // Calls visit(name, object) for each; the object's static type says its
    // class even where the pointer is null.
    template <typename Visit> void forEach(Visit visit) const
    {
        visit("core", core);
        visit("sql", sql);
        visit("store", store);
        visit("app", app);
        visit("links", links);
        visit("speech", speech);
    }
};
