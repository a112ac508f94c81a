#pragma once
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "live/engine_packet.hpp"
#include "live/socket_packet.hpp"
#include "store/sqlite.hpp"

namespace vantoria {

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

// A session as the journal opened it: new, or recovered by its private id.
struct OpenedSession {
  std::string sid;
  std::string pid;  // the private id to hand to the client (a secret)
  std::optional<std::string> counter_name;
  bool recovered = false;
  std::int64_t last_offset = 0;  // events up to this offset are replayed or were before the session
  std::vector<Frame> missed;     // what the session missed, in order, ready to send
};

// The live channel's memory, kept on disk so that it survives a restart:
// the sessions that may come back (stored under a digest of their private
// id, never the id itself) and every event sent to counters, numbered by
// offset. It lives in a SQLite file of its own beside the server's database
// (path_beside), so that its writes never contend with the money
// transactions of the database thread. One connection on one thread of its
// own; callbacks run on that thread, so they are ordered as the calls.
class SessionJournal {
 public:
  SessionJournal(const std::string& database_path, RecoverySettings settings);
  static std::string path_beside(const std::string& database_path);
  ~SessionJournal();

  // Journals an event (its arguments, name first) for every counter or for
  // those registered under `counter_name`, then hands over its offset.
  void record(SocketData event, std::optional<std::string> counter_name, std::function<void(std::int64_t offset)> then);
  // A connection joining the counters' namespace: a recovery when `pid`
  // names a live session (the client's `offset` says what it has), a new
  // session otherwise.
  void open(std::optional<std::string> pid, std::optional<std::string> offset, std::function<void(OpenedSession)> then);
  // The counter a session speaks for, as it registered.
  void name_counter(std::string pid, std::string counter_name);

  void join() { thread_.join(); }

 private:
  OpenedSession open_now(const std::optional<std::string>& pid, const std::optional<std::string>& offset);
  std::optional<OpenedSession> recover(const std::string& pid, const std::optional<std::string>& offset,
                                       std::int64_t now);
  std::vector<Frame> missed_since(std::int64_t offset, const std::optional<std::string>& counter_name,
                                  std::int64_t now);
  std::int64_t latest_offset();
  void forget_old(std::int64_t now);

  const RecoverySettings settings_;
  SqliteConnection db_;
  boost::asio::thread_pool thread_{1};
};

}  // namespace vantoria
