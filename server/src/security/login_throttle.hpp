#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vantoria {

struct LoginLimits {
  int free_failures;
  std::chrono::seconds max_wait;
};

struct LoginThrottleSettings {
  // The account cap is short: guessing stays slow, and the real counter is
  // never kept out for long by someone else's guesses.
  LoginLimits per_account{5, std::chrono::seconds(60)};
  LoginLimits per_address{20, std::chrono::seconds(15 * 60)};
  std::chrono::seconds forget_after{15 * 60};
};

// Failed logins slow down further tries, per account and per client
// address, with an exponential back-off: the first few failures are free,
// then each one doubles the wait before the next try (from one second up to
// a cap). Attempts still being checked count as failures until they are
// decided, so a burst of parallel guesses cannot slip past, and once waits
// apply only one attempt at a time is checked. A success clears its
// account. Records are forgotten after a quiet while. Thread-safe.
class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Limits = LoginLimits;
  using Settings = LoginThrottleSettings;

  explicit LoginThrottle(Settings settings = Settings()) : settings_(settings) {}

  enum class Outcome { Accepted, Refused, Undecided };

  // Nothing when the attempt may be checked now (it is then pending until
  // settled); otherwise how long to wait before trying again.
  std::optional<std::chrono::seconds> admit(const std::string& account, const std::string& address,
                                            Clock::time_point now = Clock::now());
  void settle(const std::string& account, const std::string& address, Outcome outcome,
              Clock::time_point now = Clock::now());

 private:
  struct Record {
    int failures = 0;
    int pending = 0;
    Clock::time_point last_failure{};
    Clock::time_point blocked_until{};
  };
  using Records = std::unordered_map<std::string, Record>;

  std::optional<std::chrono::seconds> wait_for(Records& records, const std::string& key, const Limits& limits,
                                               Clock::time_point now);
  void fail(Record& record, const Limits& limits, Clock::time_point now);
  bool quiet(const Record& record, Clock::time_point now) const;
  void forget_quiet(Clock::time_point now);

  const Settings settings_;
  std::mutex mutex_;
  Records accounts_;
  Records addresses_;
  std::size_t admitted_since_sweep_ = 0;
};

}  // namespace vantoria
