#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "live/session_journal.hpp"

namespace vantoria {

class PostgresDatabase;

// Hears the events that any server instance journals in PostgreSQL
// (a notification on kChannel with the event's offset, sent as it commits)
// and delivers each, on a thread of its own, in the order they committed.
// A lost connection is made again; the events journaled meanwhile are
// delivered then.
class JournalListener {
 public:
  static constexpr const char* kChannel = "vantoria_live_events";

  // Listening when constructed: every event committed from then on is
  // delivered.
  JournalListener(const std::string& location, EventDelivery deliver);
  JournalListener(const JournalListener&) = delete;
  JournalListener& operator=(const JournalListener&) = delete;
  ~JournalListener();

 private:
  void connect();
  void run();
  void deliver(std::int64_t offset);
  void catch_up();
  void pause();

  const std::string location_;
  const EventDelivery deliver_;
  std::unique_ptr<PostgresDatabase> db_;
  std::int64_t last_delivered_ = 0;
  int wake_descriptor_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace vantoria
