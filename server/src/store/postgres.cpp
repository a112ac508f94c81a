/*
 * Runs the store's SQL on PostgreSQL through libpq. prepare() keeps one cursor for each SQL text;
 * the cursor collects bound values, runs on the first next_row() and then steps through the stored
 * result. Results pass through checked(), which turns failures into exceptions. A lost connection
 * is made again on the next use, and the generation number tells cursors that their prepared
 * statements went with the old session. Session locks and LISTEN channels end with it too, so
 * connect() forgets the former and renews the latter.
 */
#include "store/postgres.hpp"

#include <charconv>
#include <cstring>
#include <optional>

namespace vantoria {
namespace {

constexpr Oid kByteaType = 17;

// The store's SQL numbers its parameters ?1, ?2...; PostgreSQL's are $1,
// $2... Quoted text and names are left as they are.
std::string with_numbered_parameters(const std::string& sql) {
  std::string out;
  out.reserve(sql.size());
  // Holds the quote character that opened the current text, or 0 outside. "a = ?1 AND b = '?'"
  // becomes "a = $1 AND b = '?'". A doubled quote closes and reopens at once, so the text after it
  // still counts as quoted.
  char quote = 0;
  for (const char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      out += '$';
      continue;
    }
    out += c;
  }
  return out;
}

// Turns "\x4142" into the two bytes "AB". Text without the prefix is returned unchanged.
std::string decode_bytea(const char* text, int length) {
  // Hex output: "\x" then two digits a byte.
  if (length < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, length);
  std::string bytes;
  bytes.reserve((length - 2) / 2);
  for (int i = 2; i + 1 < length; i += 2) {
    unsigned value = 0;
    std::from_chars(text + i, text + i + 2, value, 16);
    bytes += static_cast<char>(value);
  }
  return bytes;
}

bool is_conflict(const char* state) {
  // serialization_failure, deadlock_detected, unique_violation
  return state &&
         (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 || std::strcmp(state, "23505") == 0);
}

}  // namespace

// Owns its current result and the values bound for it. It is shared by the Statements of the same
// SQL text, so two of them must not be stepped at the same time.
class PostgresDatabase::Cursor final : public StatementCursor {
 public:
  Cursor(PostgresDatabase& db, std::string sql, std::string name)
      : db_(db), sql_(std::move(sql)), name_(std::move(name)) {}
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() override { PQclear(result_); }

  void bind_integer(int index, std::int64_t value) override { slot(index) = std::to_string(value); }
  void bind_text(int index, std::string_view value) override { slot(index) = std::string(value); }
  void bind_blob(int index, std::string_view bytes) override {
    // slot() has to come first: it grows binary_ along with values_, which makes the index below
    // valid.
    slot(index) = std::string(bytes);
    binary_[index - 1] = 1;
  }
  void bind_null(int index) override { slot(index).reset(); }

  // The first call runs the statement and moves from -1 to row 0; later calls only advance. It
  // does not run again until reset() has dropped the result.
  bool next_row() override {
    if (!result_) run();
    return ++row_ < PQntuples(result_);
  }

  std::int64_t integer(int column) const override {
    const char* value = PQgetvalue(result_, row_, column);
    const auto end = value + PQgetlength(result_, row_, column);
    std::int64_t number = 0;
    // A sum comes back as numeric: digits, then perhaps ".000".
    if (std::from_chars(value, end, number).ec != std::errc())
      throw DatabaseError(std::string("not a whole number: ") + value);
    return number;
  }

  std::string text(int column) const override {
    const char* value = PQgetvalue(result_, row_, column);
    const int length = PQgetlength(result_, row_, column);
    if (PQftype(result_, column) == kByteaType) return decode_bytea(value, length);
    return std::string(value, length);
  }

  bool is_null(int column) const override { return PQgetisnull(result_, row_, column) == 1; }

  // Drops the result and the bound values but keeps prepared_in_, so the next run can reuse the
  // statement prepared on the server.
  void reset() override {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    values_.clear();
    binary_.clear();
  }

 private:
  // Parameters count from 1. Binding ?3 first makes room for three, and those left unbound are
  // sent as NULL.
  std::optional<std::string>& slot(int index) {
    if (static_cast<std::size_t>(index) > values_.size()) {
      values_.resize(index);
      binary_.resize(index, 0);
    }
    return values_[index - 1];
  }

  void run() {
    db_.make_sure_connected();
    // Checked after make_sure_connected(), which may have opened a new session where this name is
    // not yet known.
    if (prepared_in_ != db_.generation_) {
      PQclear(db_.checked(PQprepare(db_.connection_, name_.c_str(), sql_.c_str(), 0, nullptr), sql_));
      prepared_in_ = db_.generation_;
    }
    // These pointers lead into values_, which stays unchanged during the call. A null pointer
    // means NULL, and the lengths matter only for binary values, as text ends at its terminating
    // zero.
    std::vector<const char*> values(values_.size());
    std::vector<int> lengths(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
      values[i] = values_[i] ? values_[i]->data() : nullptr;
      lengths[i] = values_[i] ? static_cast<int>(values_[i]->size()) : 0;
    }
    result_ = db_.checked(PQexecPrepared(db_.connection_, name_.c_str(), static_cast<int>(values.size()), values.data(),
                                         lengths.data(), binary_.data(), 0),
                          sql_);
  }

  PostgresDatabase& db_;
  const std::string sql_;
  const std::string name_;
  std::uint64_t prepared_in_ = 0;
  std::vector<std::optional<std::string>> values_;
  std::vector<int> binary_;
  PGresult* result_ = nullptr;
  int row_ = -1;
};

PostgresDatabase::PostgresDatabase(const std::string& uri) : uri_(uri) { connect(); }

PostgresDatabase::~PostgresDatabase() {
  statements_.clear();
  PQfinish(connection_);
}

void PostgresDatabase::connect() {
  PQfinish(connection_);
  connection_ = PQconnectdb(uri_.c_str());
  // Makes each cursor prepare its statement again. held_ is cleared because the old session's
  // advisory locks are gone.
  ++generation_;
  held_.clear();
  if (PQstatus(connection_) != CONNECTION_OK)
    // libpq's message names the server, never the password.
    throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(connection_));
  // Warnings such as a ROLLBACK with nothing to roll back are not news.
  PQsetNoticeProcessor(
      connection_, [](void*, const char*) {}, nullptr);
  // execute() comes back through make_sure_connected(), but the status has just been found good,
  // so this does not connect again.
  for (const auto& channel : channels_) execute(("LISTEN " + channel).c_str());
}

void PostgresDatabase::make_sure_connected() {
  if (PQstatus(connection_) != CONNECTION_OK) connect();
}

// Always throws, and frees the result on the way. The state points into that result, so it is
// judged before PQclear(). A lost connection is reported ahead of a conflict.
void PostgresDatabase::fail(PGresult* result, const std::string& context) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection_);
  const bool conflict = is_conflict(state);
  PQclear(result);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  if (PQstatus(connection_) != CONNECTION_OK) {
    // Made again on the next use; whatever was open here is gone.
    throw DatabaseError("lost the connection to PostgreSQL: " + message);
  }
  if (conflict) throw TransactionConflict(message);
  throw DatabaseError(message + " in: " + context);
}

// On success the result passes to the caller, who must clear it; on failure fail() has freed it.
PGresult* PostgresDatabase::checked(PGresult* result, const std::string& context) {
  const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result, context);
  const char* rows = PQcmdTuples(result);
  // Commands without a row count give empty text, which leaves the 0 in place.
  changes_ = 0;
  std::from_chars(rows, rows + std::strlen(rows), changes_);
  return result;
}

void PostgresDatabase::execute(const char* sql) {
  make_sure_connected();
  PQclear(checked(PQexec(connection_, sql), sql));
}

Statement PostgresDatabase::prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    // Entries are not removed before the destructor, so the map's size gives each statement a
    // fresh name: s0, s1 and so on.
    auto cursor =
        std::make_unique<Cursor>(*this, with_numbered_parameters(sql), "s" + std::to_string(statements_.size()));
    found = statements_.emplace(sql, std::move(cursor)).first;
  }
  return Statement(*found->second);
}

// A failed transaction counts as open, because it still needs its ROLLBACK.
bool PostgresDatabase::in_transaction() const {
  const auto status = PQtransactionStatus(connection_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresDatabase::lock_for_transaction(ExclusiveWork work) {
  prepare("SELECT pg_advisory_xact_lock(?1)").bind(static_cast<std::int64_t>(work)).run();
}

// Locks of rows to come are advisory locks: the exclusive work's by one
// 64-bit key, request keys' and draws' by two 32-bit ones (a counter's id
// and the key's hash; a draw's id negated and its day). Keys that come out
// alike only take turns needlessly.
void PostgresDatabase::lock_for_transaction(std::int64_t counter_id, std::string_view request_key) {
  // The id is cut to its low 32 bits so that the SQL cast cannot overflow: 4294967301 becomes 5.
  prepare("SELECT pg_advisory_xact_lock(CAST(?1 AS INTEGER), hashtext(?2))")
      .bind(static_cast<std::int64_t>(static_cast<std::int32_t>(counter_id)), request_key)
      .run();
}

// Negating the id keeps draws apart from request keys: draw 7 locks -7 where counter 7 locks 7.
// Shared holders run side by side, while an exclusive one waits for them all.
void PostgresDatabase::lock_draw_for_transaction(std::int64_t game_id, int day, LockMode mode) {
  prepare(mode == LockMode::Shared ? "SELECT pg_advisory_xact_lock_shared(CAST(?1 AS INTEGER), CAST(?2 AS INTEGER))"
                                   : "SELECT pg_advisory_xact_lock(CAST(?1 AS INTEGER), CAST(?2 AS INTEGER))")
      .bind(-static_cast<std::int64_t>(static_cast<std::int32_t>(game_id)), day)
      .run();
}

bool PostgresDatabase::holds(ExclusiveWork work) {
  // Comes before the look at held_, since a reconnect empties it and a lock lost with the old
  // session must not be reported as held.
  make_sure_connected();
  if (held_.count(work)) return true;
  // Does not wait: if another session has the lock, the answer is false. Once taken, the lock
  // lasts for the session, beyond the end of a transaction.
  auto taken = prepare("SELECT CASE WHEN pg_try_advisory_lock(?1) THEN 1 ELSE 0 END");
  taken.bind(static_cast<std::int64_t>(work));
  if (taken.next_row() && taken.integer(0) == 1) held_.insert(work);
  return held_.count(work) == 1;
}

void PostgresDatabase::listen(const std::string& channel) {
  // Remembered so that connect() can listen again in a new session.
  channels_.push_back(channel);
  execute(("LISTEN " + channel).c_str());
}

// A reconnect can change the descriptor, so callers should ask again instead of keeping it.
int PostgresDatabase::socket() {
  make_sure_connected();
  return PQsocket(connection_);
}

// Reads what has already arrived without waiting, and returns an empty list if there is nothing.
// Each notification is libpq's memory and is freed once its payload is copied.
std::vector<std::string> PostgresDatabase::take_notifications() {
  if (PQconsumeInput(connection_) == 0) fail(nullptr, "waiting for notifications");
  std::vector<std::string> payloads;
  while (PGnotify* notification = PQnotifies(connection_)) {
    payloads.emplace_back(notification->extra);
    PQfreemem(notification);
  }
  return payloads;
}

}  // namespace vantoria
