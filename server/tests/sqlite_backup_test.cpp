// Backups of a SQLite store that servers keep writing to.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "store/sqlite_backup.hpp"

namespace vantoria::testing {
namespace {

namespace fs = std::filesystem;

// A raw connection, as a server other than this process would hold one.
struct Connection {
  explicit Connection(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
  }
  ~Connection() { sqlite3_close(db); }
  void execute(const std::string& sql) const {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  }
  std::string text(const std::string& sql) const {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::string value;
    if (sqlite3_step(statement) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
  }
  long long number(const std::string& sql) const { return std::stoll(text(sql)); }

  sqlite3* db = nullptr;
};

class SqliteBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vantoria-backup-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A store in WAL mode with `rows` rows of a few KB in each of two tables
  // that every transaction writes together.
  fs::path store_with(int rows) {
    const auto path = folder_ / "operator.db";
    const Connection db(path);
    db.execute("PRAGMA journal_mode=WAL");
    db.execute("CREATE TABLE debits (id INTEGER PRIMARY KEY, filler BLOB)");
    db.execute("CREATE TABLE credits (id INTEGER PRIMARY KEY, filler BLOB)");
    db.execute("BEGIN");
    for (int i = 0; i < rows; ++i) db.execute(kWritePair);
    db.execute("COMMIT");
    return path;
  }

  static constexpr const char* kWritePair =
      "INSERT INTO debits (filler) VALUES (randomblob(3000)); INSERT INTO credits (filler) VALUES (randomblob(3000))";

  // The folder's file names, for what a refused backup leaves behind.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
};

// Another connection commits between every two steps of the copy. A copy
// that started over whenever the store changed would never end; one whose
// steps saw different states would mix them. The copy must end, with its
// pages counted up without going back, and hold the store of one moment:
// both tables alike, as every transaction left them.
TEST_F(SqliteBackup, CopiesOneMomentWhileAnotherConnectionKeepsCommitting) {
  constexpr int kRows = 1500;
  const auto store = store_with(kRows);
  std::mutex mutex;
  std::condition_variable committed;
  long long commits = 0;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    const Connection db(store);
    db.execute("PRAGMA synchronous=OFF");
    while (!done) {
      db.execute("BEGIN IMMEDIATE; " + std::string(kWritePair) + "; COMMIT");
      const std::lock_guard lock(mutex);
      ++commits;
      committed.notify_all();
    }
  });

  int steps = 0;
  int last_copied = 0;
  const auto copy = folder_ / "copy.db";
  std::uintmax_t size = 0;
  try {
    size = back_up_sqlite_store(
        store.string(), copy.string(),
        [&](const BackupProgress& progress) {
          ++steps;
          // A copy that started over would never end here: stop it at once.
          if (progress.pages_copied <= last_copied) throw std::runtime_error("the copy went back to an earlier page");
          EXPECT_LE(progress.pages_copied, progress.pages_total);
          last_copied = progress.pages_copied;
          std::unique_lock lock(mutex);
          const auto seen = commits;
          committed.wait(lock, [&] { return commits > seen; });
        },
        64);
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
  done = true;
  writer.join();

  for (const auto& name : files())
    EXPECT_TRUE(name.starts_with("operator.db") || name == "copy.db") << name << " stayed behind";
  EXPECT_GT(steps, 10) << "the copy should have taken many steps";
  EXPECT_EQ(size, fs::file_size(copy));
  const Connection original(store);
  const Connection backup(copy);
  EXPECT_EQ(backup.text("PRAGMA integrity_check"), "ok");
  const auto debits = backup.number("SELECT count(*) FROM debits");
  EXPECT_EQ(debits, backup.number("SELECT count(*) FROM credits"));
  EXPECT_GE(debits, kRows);
  EXPECT_LT(debits, original.number("SELECT count(*) FROM debits")) << "the writes during the copy are not in it";
}

// A refused backup changes nothing: an existing file keeps its content,
// a mistyped store is not made, and no working file stays behind.
TEST_F(SqliteBackup, RefusesWithoutTouchingAnything) {
  const auto store = store_with(3);
  std::ofstream(folder_ / "taken.db") << "an earlier backup";
  const auto before = files();
  const struct {
    fs::path source, target;
    const char* says;
  } cases[] = {
      {store, folder_ / "taken.db", "exists already"},
      {folder_ / "mistyped.db", folder_ / "new.db", "no SQLite store"},
      {folder_, folder_ / "new.db", "no SQLite store"},
      {store, folder_ / "no such folder" / "new.db", "cannot open"},
  };
  for (const auto& refused : cases) {
    try {
      back_up_sqlite_store(refused.source.string(), refused.target.string(), [](const BackupProgress&) {});
      ADD_FAILURE() << refused.target << " was written";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(refused.says), std::string::npos) << error.what();
    }
    EXPECT_EQ(files(), before) << refused.source << " to " << refused.target;
  }
  std::ifstream taken(folder_ / "taken.db");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "an earlier backup");
}

}  // namespace
}  // namespace vantoria::testing
