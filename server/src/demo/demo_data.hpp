#pragma once
#include <optional>
#include <string>

#include "domain/local_clock.hpp"

namespace vantoria {

class Store;

struct DemoCredentials {
  std::string username;
  std::string password;
};

// Creates whatever is missing of the demo world (the demo counter, two
// mobile users, four markets with a draw every 15 minutes all day, a first
// message) and gives the demo counter a password: the one given, or a
// fresh random one at every start, so no password is built in.
DemoCredentials prepare_demo(Store& store, const std::optional<std::string>& password, const LocalTime& now);

// A random pane, in pane order.
std::string random_pane();

}  // namespace vantoria
