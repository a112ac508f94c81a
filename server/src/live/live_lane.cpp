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

void LiveLane::announce(const Announcement& announcement) const {
  for (const auto& session : sessions_) session->announce(announcement);
}

}  // namespace vantoria
