#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace vantoria::load {

using Clock = std::chrono::steady_clock;

// When one round's announcement reached the sessions: the first and the
// last arrival.
struct RoundArrivals {
  Clock::time_point first = Clock::time_point::max();
  Clock::time_point last = Clock::time_point::min();

  void add(Clock::time_point at) {
    first = std::min(first, at);
    last = std::max(last, at);
  }
  void add(const RoundArrivals& other) {
    first = std::min(first, other.first);
    last = std::max(last, other.last);
  }
};

// The arrivals of announcements, round by round: a session's k-th
// announcement belongs to round k. Each I/O thread tallies its own sessions
// in a `Share`, without locking, and hands a round over once every one of
// its sessions has it; the share that completes a round reports it, once.
class RoundTally {
 public:
  using Report = std::function<void(std::size_t round, const RoundArrivals&)>;

  RoundTally(std::size_t shares, Report report) : shares_(shares), report_(std::move(report)) {}

  class Share {
   public:
    Share(RoundTally& tally, std::size_t sessions) : tally_(tally), sessions_(sessions) {}
    // Called on the share's own thread.
    void arrived(std::size_t round, Clock::time_point at);

   private:
    struct Partial {
      std::size_t sessions = 0;
      RoundArrivals arrivals;
    };
    RoundTally& tally_;
    const std::size_t sessions_;
    std::vector<Partial> rounds_;
  };

 private:
  struct Merged {
    std::size_t shares = 0;
    RoundArrivals arrivals;
  };
  void complete_share(std::size_t round, const RoundArrivals& arrivals);

  const std::size_t shares_;
  const Report report_;
  std::mutex mutex_;
  std::vector<Merged> rounds_;
};

}  // namespace vantoria::load
