#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace vantoria {

// How far a backup has come, after each step but the last.
struct BackupProgress {
  int pages_copied = 0;
  int pages_total = 0;
};

// Copies the SQLite store at `source` into the new file `target` while
// servers keep writing to it; the copy is the store as it stood at one
// moment. `target` must not exist: it appears, complete and on disk, only
// when the copy is. Returns the copy's size in bytes. Throws
// std::runtime_error (DatabaseError for SQLite's own failures).
std::uintmax_t back_up_sqlite_store(const std::string& source, const std::string& target,
                                    const std::function<void(const BackupProgress&)>& on_progress,
                                    int pages_per_step = 4096);

}  // namespace vantoria
