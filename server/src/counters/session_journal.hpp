#pragma once
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/engine_packet.hpp"
#include "live/socket_packet.hpp"
#include "store/database.hpp"

namespace vantoria {

class JournalListener;

// How long a live session can be recovered and what it gets back.
struct RecoverySettings {
  // A session's private id stays valid this long after its last connection
  // (the login token's lifetime).
  std::chrono::seconds session_lifetime{12 * 3600};
  // Events older than this are neither replayed nor kept.
  std::chrono::seconds replay_window{600};
  // At most this many events are replayed to one session, the newest.
  std::size_t replay_max_events = 100;
};

// An event as journaled, with the offset it got.
struct JournalledEvent {
  SocketData event;
  std::optional<std::string> counter_name;  // none: for every counter
  std::int64_t offset = 0;
};
using EventDelivery = std::function<void(const JournalledEvent&)>;

// A session as the journal opened it: new, or recovered by its private id.
struct OpenedSession {
  std::string sid;
  std::string pid;  // the private id to hand to the client (a secret)
  std::optional<std::string> counter_name;
  bool recovered = false;
  std::int64_t last_offset = 0;  // events up to this offset are replayed or were before the session
  std::vector<Frame> missed;     // what the session missed, in order, ready to send
};

// The live channel's memory, kept so that it survives a restart: the
// sessions that may come back (stored under a digest of their private id,
// never the id itself) and every event sent to counters, numbered by offset.
// With SQLite it lives in a file of its own beside the server's database
// (location_beside), so that its writes never contend with the money
// transactions of the database thread. With PostgreSQL it lives in the
// server's database, shared by every instance: a session recovers on any
// of them, and an event journaled by one is delivered on all (LISTEN/NOTIFY).
// One connection on one thread of its own; callbacks of `open` run on that
// thread, so they are ordered as the calls, and so are the deliveries of
// events, in the order of their offsets.
class SessionJournal {
 public:
  SessionJournal(const std::string& database_location, RecoverySettings settings, EventDelivery deliver);
  static std::string location_beside(const std::string& database_location);
  ~SessionJournal();

  // Journals an event (its arguments, name first) for every counter or for
  // those registered under `counter_name`; it is delivered with its offset.
  void record(SocketData event, std::optional<std::string> counter_name);
  // A connection joining the counters' namespace: a recovery when `pid`
  // names a live session (the client's `offset` says what it has), a new
  // session otherwise.
  void open(std::optional<std::string> pid, std::optional<std::string> offset, std::function<void(OpenedSession)> then);
  // The counter a session speaks for, as it registered.
  void name_counter(std::string pid, std::string counter_name);
  // Forgets every session of the counter: none of them can be recovered.
  void forget_counter(std::string counter_name);

  void join();

 private:
  OpenedSession open_now(const std::optional<std::string>& pid, const std::optional<std::string>& offset);
  std::optional<OpenedSession> recover(const std::string& pid, const std::optional<std::string>& offset,
                                       std::int64_t now);
  std::vector<Frame> missed_since(std::int64_t offset, const std::optional<std::string>& counter_name,
                                  std::int64_t now);
  std::int64_t latest_offset();
  void deliver_committed();
  void forget_old(std::int64_t now);

  const RecoverySettings settings_;
  const EventDelivery deliver_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<JournalListener> listener_;  // PostgreSQL: the events of every instance
  std::int64_t last_delivered_ = 0;            // PostgreSQL: on the journal's thread
  boost::asio::thread_pool thread_{1};
};

}  // namespace vantoria
