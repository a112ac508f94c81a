/*
 * Keeps the registry of open sessions and passes announcements on to the lanes. Both maps are
 * touched only in handlers on the hub's own strand, so add(), remove() and find() need no lock.
 * The lanes are fixed after construction, so next_lane() and announce() go round that strand.
 */
#include "live/live_hub.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "live/live_session.hpp"

namespace vantoria {

namespace asio = boost::asio;

namespace {

// Sessions are spread over this many lanes: enough that the I/O threads of
// any machine share an announcement's writes, few enough that reaching
// them all is a handful of posts.
constexpr std::size_t kLanes = 64;

}  // namespace

LiveHub::LiveHub(asio::io_context& io, LiveSettings settings) : strand_(asio::make_strand(io)), settings_(settings) {
  for (std::size_t i = 0; i < kLanes; ++i) lanes_.emplace_back(io);
}

// Lanes are given out in rotation: the 65th session gets the first lane again. Relaxed order is
// enough, as nothing but the counter itself depends on it.
LiveLane& LiveHub::next_lane() { return lanes_[lanes_handed_out_.fetch_add(1, std::memory_order_relaxed) % kLanes]; }

asio::awaitable<bool> LiveHub::add(std::shared_ptr<LiveSession> session) {
  return asio::co_spawn(
      strand_,
      [this, session = std::move(session)]() -> asio::awaitable<bool> {
        // Looking up an address not yet known creates a zero count, which a refusal must erase
        // again or refused addresses would pile up.
        auto& from_address = sessions_by_address_[session->client_address()];
        if (sessions_.size() >= settings_.max_sessions || from_address >= settings_.max_sessions_per_address) {
          if (from_address == 0) sessions_by_address_.erase(session->client_address());
          co_return false;
        }
        ++from_address;
        sessions_.emplace(session->id(), session);
        co_return true;
      },
      asio::use_awaitable);
}

void LiveHub::remove(std::string id) {
  asio::post(strand_, [this, id = std::move(id)] {
    const auto found = sessions_.find(id);
    // An id removed a second time changes nothing, so its address is not counted down twice.
    if (found == sessions_.end()) return;
    const auto counted = sessions_by_address_.find(found->second->client_address());
    if (--counted->second == 0) sessions_by_address_.erase(counted);
    // Erased last, since the address above is read through this entry.
    sessions_.erase(found);
  });
}

asio::awaitable<std::shared_ptr<LiveSession>> LiveHub::find(const std::string& id) {
  return asio::co_spawn(
      strand_,
      [this, &id]() -> asio::awaitable<std::shared_ptr<LiveSession>> {
        // The id is held by reference, so the caller's string must last until the result is
        // awaited.
        const auto found = sessions_.find(id);
        co_return found == sessions_.end() ? nullptr : found->second;
      },
      asio::use_awaitable);
}

void LiveHub::announce(Announcement announcement) {
  // One announcement, shared by every lane it is posted to.
  auto shared = std::make_shared<const Announcement>(std::move(announcement));
  for (auto& lane : lanes_) asio::post(lane.strand(), [&lane, shared] { lane.announce(*shared); });
}

}  // namespace vantoria
