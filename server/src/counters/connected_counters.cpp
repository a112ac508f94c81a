#include "counters/connected_counters.hpp"

namespace vantoria {

void ConnectedCounters::add(const std::string& counter_name) {
  const std::lock_guard lock(mutex_);
  ++sessions_[counter_name];
}

void ConnectedCounters::remove(const std::string& counter_name) {
  const std::lock_guard lock(mutex_);
  const auto found = sessions_.find(counter_name);
  if (found != sessions_.end() && --found->second == 0) sessions_.erase(found);
}

std::unordered_set<std::string> ConnectedCounters::names() const {
  const std::lock_guard lock(mutex_);
  std::unordered_set<std::string> names;
  for (const auto& [name, sessions] : sessions_) names.insert(name);
  return names;
}

}  // namespace vantoria
