// Every connection to a SQLite store commits durably: a ticket answered is
// on disk before the answer leaves.
#include <gtest/gtest.h>

#include "store/store.hpp"
#include "support/test_database.hpp"

namespace vantoria {
namespace {

std::string pragma(Database& db, const std::string& name) {
  auto statement = db.prepare("PRAGMA " + name);
  if (!statement.next_row()) return {};
  return statement.text(0);
}

TEST(StoreDurability, EveryConnectionSyncsTheLogAtEachCommit) {
  testing::TestDatabase database;
  if (database.is_postgres()) GTEST_SKIP() << "PostgreSQL keeps synchronous_commit on as shipped";
  // The server's connection and a second one on the same file (a command
  // such as add-counter while the server runs).
  Store serving(database.location());
  Store command(database.location());
  for (Store* store : {&serving, &command}) {
    EXPECT_EQ(pragma(store->db(), "journal_mode"), "wal");
    EXPECT_EQ(pragma(store->db(), "synchronous"), "2") << "FULL";
  }
}

}  // namespace
}  // namespace vantoria
