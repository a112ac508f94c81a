#include "http/connection_tracker.hpp"

#include <sys/resource.h>

#include <algorithm>

namespace vantoria {

namespace {

// Descriptors the server keeps for itself: databases and their journals,
// the event loop, timers, signals, worker threads.
constexpr std::size_t kReservedDescriptors = 32;

}  // namespace

ConnectionSlot::~ConnectionSlot() { tracker_->release(*this); }

void ConnectionSlot::idle(bool idle) { tracker_->set_idle(*this, idle); }

void ConnectionSlot::on_shed(std::function<void()> shed) { tracker_->set_shed(*this, std::move(shed)); }

std::size_t ConnectionTracker::descriptor_room() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
  return std::max<std::size_t>(
      1, limit.rlim_cur > kReservedDescriptors * 2 ? limit.rlim_cur - kReservedDescriptors : limit.rlim_cur / 2);
}

std::shared_ptr<ConnectionSlot> ConnectionTracker::admit(const boost::asio::ip::address& address) {
  std::function<void()> shed;
  std::shared_ptr<ConnectionSlot> slot;
  {
    const std::lock_guard lock(mutex_);
    auto text = address.to_string();
    auto& from_address = by_address_[text];
    if (from_address >= max_per_address_) return nullptr;
    if (total_ >= max_total_) {
      if (idle_.empty()) {
        if (from_address == 0) by_address_.erase(text);
        return nullptr;
      }
      // The longest idle makes room; its place is counted free once it is
      // gone, so the total may pass the cap by the connections being shed.
      auto* oldest = idle_.front();
      idle_.pop_front();
      oldest->is_idle_ = false;
      shed = std::move(oldest->shed_);
    }
    ++total_;
    ++from_address;
    slot.reset(new ConnectionSlot(shared_from_this(), std::move(text)));
  }
  if (shed) shed();
  return slot;
}

void ConnectionTracker::release(ConnectionSlot& slot) {
  const std::lock_guard lock(mutex_);
  if (slot.is_idle_) idle_.erase(slot.idle_position_);
  --total_;
  const auto counted = by_address_.find(slot.address_);
  if (--counted->second == 0) by_address_.erase(counted);
}

void ConnectionTracker::set_idle(ConnectionSlot& slot, bool idle) {
  const std::lock_guard lock(mutex_);
  if (slot.is_idle_ == idle) return;
  slot.is_idle_ = idle;
  if (idle) slot.idle_position_ = idle_.insert(idle_.end(), &slot);
  else idle_.erase(slot.idle_position_);
}

void ConnectionTracker::set_shed(ConnectionSlot& slot, std::function<void()> shed) {
  const std::lock_guard lock(mutex_);
  slot.shed_ = std::move(shed);
}

}  // namespace vantoria
