#include "counters/session_journal.hpp"

#include <boost/asio/post.hpp>
#include <charconv>
#include <iostream>

#include "counters/counter_events.hpp"
#include "counters/journal_listener.hpp"
#include "security/session_tokens.hpp"

namespace vantoria {

namespace asio = boost::asio;

namespace {

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A client's offset: the decimal text the server gave it, or nothing.
std::optional<std::int64_t> parse_offset(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
  return value;
}

// Work on the journal's thread; a failure is reported and the work dropped
// (the live channel goes on without recovery for it).
template <class Work>
void on_thread(asio::thread_pool& thread, const char* what, Work work) {
  asio::post(thread, [what, work = std::move(work)]() mutable {
    try {
      work();
    } catch (const std::exception& error) {
      std::cerr << "live session journal: " << what << " failed: " << error.what() << std::endl;
    }
  });
}

// The recoverable sessions (by the digest of their private id, never the id
// itself) and the events sent to counters, numbered by offset.
constexpr const char* kSqliteSchema = R"sql(
CREATE TABLE IF NOT EXISTS live_sessions (
  pid_digest BLOB PRIMARY KEY,
  sid TEXT NOT NULL,
  counter_name TEXT,
  last_offset INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS live_sessions_by_expiry ON live_sessions(expires_at);
CREATE TABLE IF NOT EXISTS live_events (
  "offset" INTEGER PRIMARY KEY AUTOINCREMENT,
  sent_at INTEGER NOT NULL,
  counter_name TEXT,
  event TEXT NOT NULL
);
)sql";

constexpr const char* kPostgresSchema = R"sql(
CREATE TABLE IF NOT EXISTS live_sessions (
  pid_digest BYTEA PRIMARY KEY,
  sid TEXT NOT NULL,
  counter_name TEXT,
  last_offset BIGINT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS live_sessions_by_expiry ON live_sessions(expires_at);
CREATE TABLE IF NOT EXISTS live_events (
  "offset" BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  sent_at BIGINT NOT NULL,
  counter_name TEXT,
  event TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS live_events_by_age ON live_events(sent_at);
)sql";

}  // namespace

std::string SessionJournal::location_beside(const std::string& database_location) {
  return names_postgres(database_location) ? database_location : database_location + "-live";
}

SessionJournal::SessionJournal(const std::string& database_location, RecoverySettings settings, EventDelivery deliver)
    : settings_(settings), deliver_(std::move(deliver)), db_(open_database(location_beside(database_location))) {
  if (db_->engine() == Engine::Postgres) {
    Transaction transaction(*db_);
    db_->lock_for_transaction(ExclusiveWork::SchemaChange);
    db_->execute(kPostgresSchema);
    transaction.commit();
    // Not money: a journal that loses its last moments to a crash of the
    // database only replays less. Each session opened is a commit.
    db_->execute("SET synchronous_commit = off");
    last_delivered_ = latest_offset();
    listener_ = std::make_unique<JournalListener>(location_beside(database_location), [this] {
      on_thread(thread_, "delivering events", [this] { deliver_committed(); });
    });
  } else {
    // Lookups go by key, and the file stays in the system's cache: a small
    // page cache of our own keeps the server's memory flat however many
    // sessions come and go.
    db_->execute("PRAGMA cache_size = -256");
    // Not money, as on PostgreSQL above: a power loss that takes the
    // journal's last moments only replays less, and each session opened is
    // a commit.
    db_->execute("PRAGMA synchronous = NORMAL");
    db_->execute(kSqliteSchema);
  }
}

SessionJournal::~SessionJournal() { join(); }

void SessionJournal::join() {
  listener_.reset();  // hears nothing more, so posts nothing more
  thread_.join();
}

void SessionJournal::record(SocketData event, std::optional<std::string> counter_name) {
  on_thread(thread_, "recording an event", [this, event = std::move(event), counter_name = std::move(counter_name)] {
    if (db_->engine() == Engine::Postgres) {
      // Numbered and committed in turn with the other instances' events, so
      // that offsets commit in order; every instance's listener, this one's
      // too, hears of it once committed.
      Transaction transaction(*db_);
      db_->lock_for_transaction(ExclusiveWork::JournalOrder);
      db_->prepare(
             "WITH journalled AS (INSERT INTO live_events (sent_at, counter_name, event) VALUES (?1, ?2, ?3) "
             "RETURNING \"offset\") SELECT pg_notify(?4, '') FROM journalled")
          .bind(unix_now(), counter_name, event.dump(), JournalListener::kChannel)
          .run();
      transaction.commit();
      return;
    }
    const auto offset = db_->prepare(
                               "INSERT INTO live_events (sent_at, counter_name, event) VALUES (?1, ?2, ?3) "
                               "RETURNING \"offset\"")
                            .bind(unix_now(), counter_name, event.dump())
                            .single_integer();
    deliver_({event, counter_name, offset});
  });
}

// Events of every instance, in offset order, past the last delivered.
void SessionJournal::deliver_committed() {
  std::vector<JournalledEvent> committed;
  {
    auto events = db_->prepare(
        "SELECT \"offset\", counter_name, event FROM live_events WHERE \"offset\" > ?1 ORDER BY \"offset\"");
    events.bind(last_delivered_);
    while (events.next_row()) {
      JournalledEvent journalled{SocketData::parse(events.text(2)), std::nullopt, events.integer(0)};
      if (!events.is_null(1)) journalled.counter_name = events.text(1);
      committed.push_back(std::move(journalled));
    }
  }
  for (const auto& journalled : committed) {
    last_delivered_ = journalled.offset;
    deliver_(journalled);
  }
}

void SessionJournal::open(std::optional<std::string> pid, std::optional<std::string> offset,
                          std::function<void(OpenedSession)> then) {
  on_thread(thread_, "opening a session",
            [this, pid = std::move(pid), offset = std::move(offset), then = std::move(then)] {
              then(open_now(pid, offset));
            });
}

void SessionJournal::name_counter(std::string pid, std::string counter_name) {
  on_thread(thread_, "naming a session's counter",
            [this, pid = std::move(pid), counter_name = std::move(counter_name)] {
              const auto digest = token_digest(pid);
              db_->prepare("UPDATE live_sessions SET counter_name = ?1 WHERE pid_digest = ?2")
                  .bind(counter_name, Blob{digest})
                  .run();
            });
}

void SessionJournal::forget_counter(std::string counter_name) {
  on_thread(thread_, "forgetting a counter's sessions", [this, counter_name = std::move(counter_name)] {
    db_->prepare("DELETE FROM live_sessions WHERE counter_name = ?1").bind(counter_name).run();
  });
}

OpenedSession SessionJournal::open_now(const std::optional<std::string>& pid,
                                       const std::optional<std::string>& offset) {
  const auto now = unix_now();
  forget_old(now);
  if (pid) {
    if (auto recovered = recover(*pid, offset, now)) return std::move(*recovered);
  }
  OpenedSession opened{new_connection_id(), new_session_token(), std::nullopt, false, latest_offset(), {}};
  const auto digest = token_digest(opened.pid);
  db_->prepare(
         "INSERT INTO live_sessions (pid_digest, sid, counter_name, last_offset, expires_at) "
         "VALUES (?1, ?2, NULL, ?3, ?4)")
      .bind(Blob{digest}, opened.sid, opened.last_offset, now + settings_.session_lifetime.count())
      .run();
  return opened;
}

std::optional<OpenedSession> SessionJournal::recover(const std::string& pid, const std::optional<std::string>& offset,
                                                     std::int64_t now) {
  const auto digest = token_digest(pid);
  auto session = db_->prepare("SELECT sid, counter_name, last_offset FROM live_sessions WHERE pid_digest = ?1");
  session.bind(Blob{digest});
  if (!session.next_row()) return std::nullopt;
  OpenedSession opened{session.text(0), pid, std::nullopt, true, 0, {}};
  if (!session.is_null(1)) opened.counter_name = session.text(1);
  // Nothing from before the session was opened or last recovered, whatever
  // the client claims.
  const auto since = std::max(session.integer(2), parse_offset(offset).value_or(0));
  opened.missed = missed_since(since, opened.counter_name, now);
  opened.last_offset = latest_offset();
  db_->prepare("UPDATE live_sessions SET last_offset = ?1, expires_at = ?2 WHERE pid_digest = ?3")
      .bind(opened.last_offset, now + settings_.session_lifetime.count(), Blob{digest})
      .run();
  return opened;
}

std::vector<Frame> SessionJournal::missed_since(std::int64_t offset, const std::optional<std::string>& counter_name,
                                                std::int64_t now) {
  // The newest events first, so that the bound keeps the latest ones.
  auto events = db_->prepare(
      "SELECT \"offset\", event FROM live_events WHERE \"offset\" > ?1 AND sent_at >= ?2 "
      "AND (counter_name IS NULL OR counter_name = ?3) ORDER BY \"offset\" DESC LIMIT ?4");
  events.bind(offset, now - settings_.replay_window.count(), counter_name,
              static_cast<std::int64_t>(settings_.replay_max_events));
  std::vector<Frame> missed;
  while (events.next_row())
    missed.push_back(make_frame(counter_event_packet(SocketData::parse(events.text(1)), events.integer(0))));
  return {missed.rbegin(), missed.rend()};
}

// The last offset ever given, even when its event has been forgotten.
std::int64_t SessionJournal::latest_offset() {
  // PostgreSQL: the last committed; offsets commit in order (record).
  auto latest =
      db_->prepare(db_->engine() == Engine::Postgres ? "SELECT COALESCE(MAX(\"offset\"), 0) FROM live_events"
                                                     : "SELECT seq FROM sqlite_sequence WHERE name = 'live_events'");
  return latest.next_row() ? latest.integer(0) : 0;
}

void SessionJournal::forget_old(std::int64_t now) {
  if (!db_->holds(ExclusiveWork::JournalHousekeeping)) return;
  db_->prepare("DELETE FROM live_sessions WHERE expires_at <= ?1").bind(now).run();
  db_->prepare("DELETE FROM live_events WHERE sent_at < ?1").bind(now - settings_.replay_window.count()).run();
}

}  // namespace vantoria
