#include "security/login_throttle.hpp"

#include <algorithm>

namespace vantoria {

namespace {

constexpr std::size_t kSweepEvery = 1024;

std::chrono::seconds whole_seconds_until(LoginThrottle::Clock::time_point when, LoginThrottle::Clock::time_point now) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(when - now);
  return std::max(left, std::chrono::seconds(1));
}

}  // namespace

std::optional<std::chrono::seconds> LoginThrottle::wait_for(Records& records, const std::string& key,
                                                            const Limits& limits, Clock::time_point now) {
  const auto found = records.find(key);
  if (found == records.end()) return std::nullopt;
  const auto& record = found->second;
  if (quiet(record, now)) {
    records.erase(found);  // a fresh start
    return std::nullopt;
  }
  if (now < record.blocked_until) return whole_seconds_until(record.blocked_until, now);
  if (record.failures + record.pending < limits.free_failures) return std::nullopt;
  // Past the free tries: one attempt at a time.
  if (record.pending > 0) return std::chrono::seconds(1);
  return std::nullopt;
}

std::optional<std::chrono::seconds> LoginThrottle::admit(const std::string& account, const std::string& address,
                                                         Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  if (++admitted_since_sweep_ >= kSweepEvery) forget_quiet(now);
  const auto account_wait = wait_for(accounts_, account, settings_.per_account, now);
  const auto address_wait = wait_for(addresses_, address, settings_.per_address, now);
  if (account_wait || address_wait)
    return std::max(account_wait.value_or(std::chrono::seconds(0)), address_wait.value_or(std::chrono::seconds(0)));
  ++accounts_[account].pending;
  ++addresses_[address].pending;
  return std::nullopt;
}

void LoginThrottle::fail(Record& record, const Limits& limits, Clock::time_point now) {
  ++record.failures;
  record.last_failure = now;
  const auto beyond = record.failures - limits.free_failures;
  if (beyond < 0) return;
  const auto wait =
      std::min<std::chrono::seconds>(std::chrono::seconds(std::int64_t{1} << std::min(beyond, 30)), limits.max_wait);
  record.blocked_until = now + wait;
}

void LoginThrottle::settle(const std::string& account, const std::string& address, Outcome outcome,
                           Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  auto& by_account = accounts_[account];
  auto& by_address = addresses_[address];
  --by_account.pending;
  --by_address.pending;
  if (outcome == Outcome::Undecided) return;
  if (outcome == Outcome::Accepted) {
    if (by_account.pending == 0) accounts_.erase(account);
    else by_account = Record{0, by_account.pending};
    return;
  }
  fail(by_account, settings_.per_account, now);
  fail(by_address, settings_.per_address, now);
}

// Nothing pending, no wait left, no failure for a while: nothing to keep.
bool LoginThrottle::quiet(const Record& record, Clock::time_point now) const {
  return record.pending == 0 && now >= record.blocked_until && now - record.last_failure >= settings_.forget_after;
}

void LoginThrottle::forget_quiet(Clock::time_point now) {
  admitted_since_sweep_ = 0;
  for (auto* records : {&accounts_, &addresses_})
    std::erase_if(*records, [&](const auto& entry) { return quiet(entry.second, now); });
}

}  // namespace vantoria
