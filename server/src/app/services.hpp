#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/offload_thread.hpp"
#include "store/store.hpp"

namespace vantoria {

class CounterAnnouncer;

// What request handlers reach: the store (only ever on the database thread,
// through `in_store`), the thread for password hashing and the live channel.
class Services {
 public:
  Services(Store& store, CounterAnnouncer& live, std::optional<std::string> admin_token, std::int64_t token_lifetime_seconds)
      : live(live), admin_token(std::move(admin_token)), token_lifetime_seconds(token_lifetime_seconds), store_(store) {}

  template <class Work>
  auto in_store(Work work) {
    return database_.run([this, work = std::move(work)]() mutable { return work(store_); });
  }

  template <class Work>
  auto hashing(Work work) {
    return passwords_.run(std::move(work));
  }

  void join() {
    database_.join();
    passwords_.join();
  }

  CounterAnnouncer& live;  // announcements to the connected counters
  const std::optional<std::string> admin_token;
  const std::int64_t token_lifetime_seconds;

 private:
  Store& store_;
  OffloadThread database_;
  OffloadThread passwords_;
};

}  // namespace vantoria
