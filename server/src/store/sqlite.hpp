#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantoria {

struct SqliteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bytes to bind as a BLOB rather than as text.
struct Blob {
  std::string_view bytes;
};

// A cached prepared statement in use. Values are only ever bound, never
// spliced into SQL. The statement is reset when this object goes away, so a
// half-read result never holds a read transaction open.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  template <class... Values>
  Statement& bind(const Values&... values) {
    int index = 0;
    (bind_one(++index, values), ...);
    return *this;
  }

  bool next_row();  // true while a row is available
  void run();       // runs a statement that returns no rows

  std::int64_t integer(int column) const;
  std::string text(int column) const;
  bool is_null(int column) const;

 private:
  void bind_one(int index, std::int64_t value);
  void bind_one(int index, int value) { bind_one(index, std::int64_t{value}); }
  void bind_one(int index, std::string_view value);
  void bind_one(int index, const std::string& value) { bind_one(index, std::string_view{value}); }
  void bind_one(int index, const char* value) { bind_one(index, std::string_view{value}); }
  void bind_one(int index, Blob value);
  void bind_one(int index, std::nullptr_t);
  template <class T>
  void bind_one(int index, const std::optional<T>& value) {
    if (value) bind_one(index, *value);
    else bind_one(index, nullptr);
  }
  void check(int code) const;

  sqlite3_stmt* statement_;
};

// One connection, in WAL mode, with its prepared statements cached by text.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::string& path);
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  void execute(const char* sql);
  Statement prepare(const std::string& sql);
  std::int64_t last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }
  bool in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed. Inside a
// transaction already open it is a savepoint of that one, so store
// operations that bring their own transaction compose into a larger one
// (a refused inner operation undoes only its own part).
class Transaction {
 public:
  explicit Transaction(SqliteConnection& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  SqliteConnection& db_;
  bool nested_;
  bool open_ = true;
};

}  // namespace vantoria
