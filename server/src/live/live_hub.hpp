#pragma once
#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "live/live_lane.hpp"
#include "live/live_settings.hpp"
#include "live/session_protocol.hpp"

namespace vantoria {

class LiveSession;

// Every open live session, by id, and the lanes they run on. Announcements
// are posted to each lane; nothing waits on a client's socket.
class LiveHub {
 public:
  LiveHub(boost::asio::io_context& io, LiveSettings settings);

  // The lane a new session runs on, in turn. Safe from any thread.
  LiveLane& next_lane();

  // Safe from any thread. A session is added unless that would pass the
  // caps on sessions in all or from its client's address.
  boost::asio::awaitable<bool> add(std::shared_ptr<LiveSession> session);
  void remove(std::string id);
  boost::asio::awaitable<std::shared_ptr<LiveSession>> find(const std::string& id);
  // Each session gets announcements in the order of these calls, made from
  // one thread (the journal's, which numbers them).
  void announce(Announcement announcement);

 private:
  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  const LiveSettings settings_;
  std::deque<LiveLane> lanes_;  // never resized after construction
  std::atomic<std::size_t> lanes_handed_out_{0};
  std::unordered_map<std::string, std::shared_ptr<LiveSession>> sessions_;
  std::unordered_map<std::string, std::size_t> sessions_by_address_;
};

}  // namespace vantoria
