#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vantoria {

class PostgresDatabase;

// Hears that some server instance journaled live events in PostgreSQL (a
// notification on kChannel, sent as the event commits) and says so, on a
// thread of its own. A lost connection is made again, and heard of as news
// too: events may have been journaled meanwhile.
class JournalListener {
 public:
  static constexpr const char* kChannel = "vantoria_live_events";

  // Listening when constructed: every event committed from then on is
  // heard of.
  JournalListener(const std::string& location, std::function<void()> heard);
  JournalListener(const JournalListener&) = delete;
  JournalListener& operator=(const JournalListener&) = delete;
  ~JournalListener();

 private:
  void connect();
  void run();
  void pause();

  const std::string location_;
  const std::function<void()> heard_;
  std::unique_ptr<PostgresDatabase> db_;
  int wake_descriptor_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace vantoria
