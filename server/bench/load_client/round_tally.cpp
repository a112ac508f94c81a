/*
 * Merges arrivals in two stages, so that the mutex is taken once per share and round instead of
 * once per announcement.
 */
#include "round_tally.hpp"

namespace vantoria::load {

void RoundTally::Share::arrived(std::size_t round, Clock::time_point at) {
  if (rounds_.size() <= round) rounds_.resize(round + 1);
  auto& partial = rounds_[round];
  partial.arrivals.add(at);
  if (++partial.sessions == sessions_) tally_.complete_share(round, partial.arrivals);
}

void RoundTally::complete_share(std::size_t round, const RoundArrivals& arrivals) {
  RoundArrivals complete;
  {
    const std::lock_guard lock(mutex_);
    if (rounds_.size() <= round) rounds_.resize(round + 1);
    auto& merged = rounds_[round];
    merged.arrivals.add(arrivals);
    if (++merged.shares < shares_) return;
    // Copied under the lock because another share may resize rounds_ as soon as it is released;
    // the report then runs without holding up the others.
    complete = merged.arrivals;
  }
  report_(round, complete);
}

}  // namespace vantoria::load
