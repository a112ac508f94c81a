#include "live/live_lane.hpp"

#include "live/live_session.hpp"

namespace vantoria {

void LiveLane::join(std::shared_ptr<LiveSession> session) {
  if (session->lane_place_ != kNotJoined) return;
  session->lane_place_ = sessions_.size();
  sessions_.push_back(std::move(session));
}

void LiveLane::leave(LiveSession& session) {
  const auto place = session.lane_place_;
  if (place == kNotJoined) return;
  session.lane_place_ = kNotJoined;
  // The last session takes the leaving one's place.
  if (place != sessions_.size() - 1) {
    sessions_[place] = std::move(sessions_.back());
    sessions_[place]->lane_place_ = place;
  }
  sessions_.pop_back();
}

void LiveLane::announce(const Announcement& announcement) {
  // A session told may leave on the spot (its socket broken, or it fell too
  // far behind): the last one takes its place and is told there.
  for (std::size_t place = 0; place < sessions_.size();) {
    auto* const session = sessions_[place].get();
    session->announce(announcement);
    if (place < sessions_.size() && sessions_[place].get() == session) ++place;
  }
}

}  // namespace vantoria
