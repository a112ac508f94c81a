#include "store/sqlite_backup.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "store/database.hpp"

namespace vantoria {
namespace {

namespace fs = std::filesystem;

// One SQLite connection, closed at the end of its scope.
class Connection {
 public:
  Connection(const fs::path& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DatabaseError("cannot open " + path.string() + ": " + reason);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close(db_); }

  sqlite3* handle() const { return db_; }
  void execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_ = nullptr;
};

std::runtime_error system_error(const std::string& what, const fs::path& path) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Puts what was written to `path` (a file's bytes or a folder's entries)
// on disk.
void sync_to_disk(const fs::path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) throw system_error("cannot open", path);
  const int synced = ::fsync(descriptor);
  ::close(descriptor);
  if (synced != 0) throw system_error("cannot sync", path);
}

// The copy in the making: a name of its own beside the target, so that a
// rename within the folder finishes it. Removed unless finished.
class PartialCopy {
 public:
  explicit PartialCopy(const fs::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    path_ = folder / ("." + target.filename().string() + ".partial-" + std::to_string(std::random_device{}()));
  }
  PartialCopy(const PartialCopy&) = delete;
  PartialCopy& operator=(const PartialCopy&) = delete;
  ~PartialCopy() {
    std::error_code ignored;
    fs::remove(path_, ignored);
    fs::remove(path_.string() + "-journal", ignored);
  }

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

std::uintmax_t back_up_sqlite_store(const std::string& source, const std::string& target,
                                    const std::function<void(const BackupProgress&)>& on_progress, int pages_per_step) {
  const fs::path target_path(target);
  std::error_code error;
  if (fs::exists(fs::symlink_status(target_path, error)))
    throw std::runtime_error("the backup " + target + " exists already; name a new file");
  if (!fs::is_regular_file(source, error)) throw std::runtime_error("there is no SQLite store at " + source);

  // Without SQLITE_OPEN_CREATE: a mistyped store is an error, not an empty
  // copy. Only the store is copied: its live channel's journal beside it
  // (STORE-live) holds no money, only who was connected, and a server on
  // the copy starts a new one.
  Connection from(source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  sqlite3_busy_timeout(from.handle(), 10000);
  // One read transaction for the whole copy. In WAL mode it sees the store
  // as it was when it began, whatever the servers commit meanwhile (they go
  // on selling: readers never block the writer). The backup steps run
  // inside it, so every page comes from that one state. Without it each
  // step would open a read transaction of its own, and SQLite restarts a
  // backup from the first page whenever another connection has changed the
  // store between two steps: under steady sales a large store would never
  // finish. The price is that checkpoints cannot pass this reader, so the
  // store's -wal file grows until the copy ends.
  from.execute("BEGIN");
  from.execute("SELECT count(*) FROM sqlite_schema");

  const PartialCopy partial(target_path);
  {
    Connection to(partial.path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    // Finished however the copy ends: a connection with a backup under way
    // cannot close.
    std::unique_ptr<sqlite3_backup, int (*)(sqlite3_backup*)> backup(
        sqlite3_backup_init(to.handle(), "main", from.handle(), "main"), sqlite3_backup_finish);
    if (!backup) throw DatabaseError(sqlite3_errmsg(to.handle()));
    int step = SQLITE_OK;
    while ((step = sqlite3_backup_step(backup.get(), pages_per_step)) == SQLITE_OK) {
      const int total = sqlite3_backup_pagecount(backup.get());
      on_progress({total - sqlite3_backup_remaining(backup.get()), total});
    }
    const int finished = sqlite3_backup_finish(backup.release());
    if (step != SQLITE_DONE || finished != SQLITE_OK)
      throw DatabaseError("the backup failed: " + std::string(sqlite3_errstr(step == SQLITE_DONE ? finished : step)));
  }
  from.execute("COMMIT");

  // The copy is on disk before it takes its name, and the name before the
  // command says it is done. link() rather than rename(): it never replaces
  // a file that appeared under the name meanwhile.
  sync_to_disk(partial.path(), O_RDONLY);
  if (::link(partial.path().c_str(), target_path.c_str()) != 0) {
    if (errno == EEXIST) throw std::runtime_error("the backup " + target + " exists already; name a new file");
    throw system_error("cannot name the backup", target_path);
  }
  sync_to_disk(partial.path().parent_path(), O_RDONLY | O_DIRECTORY);
  return fs::file_size(target_path);
}

}  // namespace vantoria
