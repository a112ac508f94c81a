#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantoria {

struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A transaction lost a race with another one (a serialization failure, a
// deadlock, a unique key taken meanwhile) and was rolled back: the same work
// done again sees what the other committed.
struct TransactionConflict : DatabaseError {
  using DatabaseError::DatabaseError;
};

// Bytes to bind as a BLOB (bytea) rather than as text.
struct Blob {
  std::string_view bytes;
};

enum class Engine { Sqlite, Postgres };

// One engine's prepared statement, with its bound values and current row.
class StatementCursor {
 public:
  virtual ~StatementCursor() = default;
  virtual void bind_integer(int index, std::int64_t value) = 0;
  virtual void bind_text(int index, std::string_view value) = 0;
  virtual void bind_blob(int index, std::string_view bytes) = 0;
  virtual void bind_null(int index) = 0;
  virtual bool next_row() = 0;  // runs the statement on the first call
  virtual std::int64_t integer(int column) const = 0;
  virtual std::string text(int column) const = 0;  // a BLOB column's bytes as they are
  virtual bool is_null(int column) const = 0;
  virtual void reset() = 0;  // forgets the bindings and the result
};

// A cached prepared statement in use. Values are only ever bound, never
// spliced into SQL. The statement is reset when this object goes away, so a
// half-read result never holds a read transaction open.
class Statement {
 public:
  explicit Statement(StatementCursor& cursor) : cursor_(cursor) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { cursor_.reset(); }

  template <class... Values>
  Statement& bind(const Values&... values) {
    int index = 0;
    (bind_one(++index, values), ...);
    return *this;
  }

  bool next_row() { return cursor_.next_row(); }  // true while a row is available
  void run() {                                    // runs a statement and reads past its rows
    while (next_row()) {
    }
  }

  // The first column of the one row the statement answers with (the id
  // that RETURNING gives, a count).
  std::int64_t single_integer() {
    if (!next_row()) throw DatabaseError("a statement answered with no row");
    return integer(0);
  }

  std::int64_t integer(int column) const { return cursor_.integer(column); }
  std::string text(int column) const { return cursor_.text(column); }
  bool is_null(int column) const { return cursor_.is_null(column); }

 private:
  void bind_one(int index, std::int64_t value) { cursor_.bind_integer(index, value); }
  void bind_one(int index, int value) { cursor_.bind_integer(index, value); }
  void bind_one(int index, std::string_view value) { cursor_.bind_text(index, value); }
  void bind_one(int index, const std::string& value) { cursor_.bind_text(index, value); }
  void bind_one(int index, const char* value) { cursor_.bind_text(index, value); }
  void bind_one(int index, Blob value) { cursor_.bind_blob(index, value.bytes); }
  void bind_one(int index, std::nullptr_t) { cursor_.bind_null(index); }
  template <class T>
  void bind_one(int index, const std::optional<T>& value) {
    if (value) bind_one(index, *value);
    else bind_one(index, nullptr);
  }

  StatementCursor& cursor_;
};

// Work that runs on one server instance at a time, whatever number of them
// share the store.
enum class ExclusiveWork : std::int64_t {
  SchemaChange = 1,         // creating and upgrading tables
  DemoSetUp = 2,            // making the demo world
  Housekeeping = 3,         // forgetting expired sessions and request keys
  JournalHousekeeping = 4,  // forgetting old live sessions and events
  DemoSchedule = 5,         // the demo's results and messages as time goes
  JournalOrder = 6,         // numbering live events in the order they commit
};

enum class LockMode { Shared, Exclusive };

// One connection to the store, with its prepared statements cached by text.
// SQL is written once for both engines: parameters as ?1, ?2..., ids taken
// with RETURNING, nothing an engine lacks.
class Database {
 public:
  virtual ~Database() = default;

  virtual Engine engine() const = 0;
  // Statements without parameters, one or more.
  virtual void execute(const char* sql) = 0;
  virtual Statement prepare(const std::string& sql) = 0;
  // Rows changed by the last statement run.
  virtual std::int64_t changes() const = 0;
  virtual bool in_transaction() const = 0;
  // Opens a transaction that writes; the caller commits or rolls back.
  virtual void begin() = 0;
  // Waits until this connection alone does `work` until its transaction
  // ends. Call inside a transaction.
  virtual void lock_for_transaction(ExclusiveWork work) = 0;
  // The same for one request key of one counter: requests with the same key
  // take turns, so that the later one finds what the earlier one kept.
  virtual void lock_for_transaction(std::int64_t counter_id, std::string_view request_key) = 0;
  // A draw on one day (days since 1970-01-01): placements on it share it,
  // declaring its result takes it alone. So no ticket commits on a draw
  // whose result another instance declared after the ticket's check.
  virtual void lock_draw_for_transaction(std::int64_t game_id, int day, LockMode mode) = 0;
  // Whether this connection holds `work` for as long as it lives: taken
  // when no other connection holds it, kept from then on.
  virtual bool holds(ExclusiveWork work) = 0;
};

// A SQLite file by its path, or PostgreSQL by a connection URI
// (postgresql://... or postgres://...).
std::unique_ptr<Database> open_database(const std::string& location);
bool names_postgres(const std::string& location);

// BEGIN ... COMMIT; rolls back unless committed. Inside a transaction
// already open it is a savepoint of that one, so store operations that
// bring their own transaction compose into a larger one (a refused inner
// operation undoes only its own part).
class Transaction {
 public:
  explicit Transaction(Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool nested_;
  bool open_ = true;
};

}  // namespace vantoria
