#pragma once
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vantoria {

// The counters with a live session open on this server instance, by the
// display name they registered under, counted per session. Sessions add
// and remove themselves from their strands; the back office reads it from
// the database thread.
class ConnectedCounters {
 public:
  void add(const std::string& counter_name);
  void remove(const std::string& counter_name);
  std::unordered_set<std::string> names() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, int> sessions_;
};

}  // namespace vantoria
