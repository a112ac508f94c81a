#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstddef>
#include <memory>
#include <vector>

#include "live/session_protocol.hpp"

namespace vantoria {

class LiveSession;

using LiveStrand = boost::asio::strand<boost::asio::io_context::executor_type>;

// Sessions that share one strand. An announcement reaches all of a lane's
// sessions through one handler on that strand rather than one posted to
// each session: with thousands of counters the posting itself (a handler
// allocated and queued per session) cost as much as the writes.
// Everything but strand() runs on the lane's strand.
class LiveLane {
 public:
  explicit LiveLane(boost::asio::io_context& io) : strand_(boost::asio::make_strand(io)) {}

  const LiveStrand& strand() const { return strand_; }
  void join(std::shared_ptr<LiveSession> session);
  void leave(LiveSession& session);
  void announce(const Announcement& announcement);

 private:
  static constexpr std::size_t kNotJoined = static_cast<std::size_t>(-1);
  friend class LiveSession;  // keeps its place in sessions_

  LiveStrand strand_;
  std::vector<std::shared_ptr<LiveSession>> sessions_;
};

}  // namespace vantoria
