#pragma once
#include <string>

#include "domain/refusal.hpp"
#include "security/login_throttle.hpp"

namespace vantoria {

// A login attempt the throttle admitted, settled when it ends, however it
// ends (an attempt that never got its password checked, say because the
// server was busy, decides nothing).
struct ThrottledAttempt {
  LoginThrottle& throttle;
  std::string account;
  std::string address;
  LoginThrottle::Outcome outcome = LoginThrottle::Outcome::Undecided;
  ~ThrottledAttempt() { throttle.settle(account, address, outcome); }
};

// Throttled before any work: an attempt that must wait is refused at once
// (429).
inline void admit_login(LoginThrottle& throttle, const std::string& account, const std::string& address) {
  if (const auto wait = throttle.admit(account, address))
    throw Refusal(Refusal::Kind::TooManyRequests, "Too many failed logins. Try again in " +
                                                      std::to_string(wait->count()) +
                                                      (wait->count() == 1 ? " second." : " seconds."));
}

}  // namespace vantoria
