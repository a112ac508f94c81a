#pragma once

#include <QString>

// The per-user folders of the program, named by the application identifier:
// the configuration folder holds the database and config.json, the data
// folder holds the web view's storage.
namespace UserFolders {
QString configFolder();
QString dataFolder();
}
