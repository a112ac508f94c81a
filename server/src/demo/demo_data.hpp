#pragma once
#include <optional>
#include <string>

#include "domain/local_clock.hpp"

namespace vantoria {

class Store;

// How many days before today the demo world's history covers, unless the
// server is told otherwise (`serve --demo-days`); and the most it takes.
inline constexpr int kDefaultDemoHistoryDays = 60;
inline constexpr int kMaxDemoHistoryDays = 3660;

struct DemoCredentials {
  std::string username;
  std::string password;
};

// Creates whatever is missing of the demo world (four markets with a draw
// every 15 minutes all day, a first message; the demo counter with its
// mobile users and `history_days` days of past activity, see
// demo_history.hpp) and gives the demo counter a password: the one given,
// or a fresh random one at every start, so no password is built in. At
// every start it also declares random results for the draws of those past
// days that have none (days the server was down). One transaction.
DemoCredentials prepare_demo(Store& store, const std::optional<std::string>& password, const LocalTime& now,
                             int history_days = kDefaultDemoHistoryDays);

// A random pane, in pane order.
std::string random_pane();
// Three digits put in pane order (ascending, 0 ranked above 9).
std::string pane_in_order(std::string digits);

}  // namespace vantoria
