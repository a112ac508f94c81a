#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "store/database.hpp"

namespace vantoria {

// A SQLite file in WAL mode: one server instance alone, so work that must
// run once always runs here.
class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase() override;

  Engine engine() const override { return Engine::Sqlite; }
  void execute(const char* sql) override;
  Statement prepare(const std::string& sql) override;
  std::int64_t changes() const override { return sqlite3_changes(db_); }
  bool in_transaction() const override { return sqlite3_get_autocommit(db_) == 0; }
  // A writing transaction takes the file's write lock at once, so that its
  // reads and its writes see the same state.
  void begin() override { execute("BEGIN IMMEDIATE"); }
  // A writing transaction has the file to itself already.
  void lock_for_transaction(ExclusiveWork) override {}
  void lock_for_transaction(std::int64_t, std::string_view) override {}
  void lock_draw_for_transaction(std::int64_t, int, LockMode) override {}
  bool holds(ExclusiveWork) override { return true; }

 private:
  class Cursor;

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Cursor>> statements_;
};

}  // namespace vantoria
