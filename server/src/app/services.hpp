#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/announcer.hpp"
#include "app/offload_thread.hpp"
#include "security/login_throttle.hpp"
#include "security/passwords.hpp"
#include "store/store.hpp"

namespace vantoria {

// What request handlers reach: the store (only ever on the database thread,
// through `in_store`), the thread for password hashing, the login throttle,
// the live channel and the clock.
class Services {
 public:
  Services(Store& store, Announcer& live, std::optional<std::string> admin_token, std::int64_t token_lifetime_seconds,
           std::int64_t admin_session_lifetime_seconds = 8 * 3600, LocalClock clock = local_now)
      : live(live),
        admin_token(std::move(admin_token)),
        token_lifetime_seconds(token_lifetime_seconds),
        admin_session_lifetime_seconds(admin_session_lifetime_seconds),
        clock(std::move(clock)),
        store_(store) {
    // Made before any login is checked: the hashing thread takes work in turn.
    passwords_.post([this] { unknown_user_hash_ = hash_password(random_password()); });
  }

  // Runs `work` on the database thread. When its transaction loses a race
  // with another server instance's (see TransactionConflict), it was rolled
  // back whole and runs again on what the other committed.
  template <class Work>
  auto in_store(Work work) {
    return database_.run([this, work = std::move(work)]() mutable {
      for (int attempt = 1;; ++attempt) {
        try {
          return work(store_);
        } catch (const TransactionConflict&) {
          if (attempt == kAttemptsAfterConflicts) throw;
        }
      }
    });
  }

  template <class Work>
  auto hashing(Work work) {
    return passwords_.run(std::move(work));
  }

  // A hash no password matches, checked for user names that do not exist so
  // that they cost as much as those that do. Only on the hashing thread.
  const std::string& unknown_user_hash() const { return unknown_user_hash_; }

  void join() {
    database_.join();
    passwords_.join();
  }

  Announcer& live;  // announcements to the connected counters
  const std::optional<std::string> admin_token;
  const std::int64_t token_lifetime_seconds;
  const std::int64_t admin_session_lifetime_seconds;  // from the admin session's last use (sliding)
  const LocalClock clock;                             // the time requests are handled at
  LoginThrottle login_throttle;

 private:
  static constexpr int kAttemptsAfterConflicts = 5;

  Store& store_;
  OffloadThread database_;
  // Password checks waiting beyond this are refused: a flood of logins must
  // not keep the real counters waiting behind it.
  OffloadThread passwords_{16};
  std::string unknown_user_hash_;
};

}  // namespace vantoria
