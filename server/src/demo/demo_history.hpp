#pragma once
#include <string>

#include "domain/local_clock.hpp"

namespace vantoria {

class Store;

struct NewDemoCounter {
  std::string username;
  std::string name;
  std::string password_hash;
  std::string mobile_user_password_hash;  // one for all its mobile users
};

// Creates the demo counter `history_days` days before today, with five
// mobile users, and plays its past day by day up to `now` through the
// store's own operations, so that every balance is the sum of its ledger
// entries and every account page has rows:
// - tickets of the counter and of its mobile users every day, on draws
//   still taking bets; results for every draw as it ends; most of the
//   counter's tickets and all of the mobile users' claimed soon after their
//   last draw (the rest stay open to be claimed at the terminal);
// - float top-ups from the admin or the distributor whenever the balance
//   runs low, and every third day a transfer with the operator, to or
//   from it, in turn: those of the last five days still "pending", one in
//   three of the others "rejected", the rest "success";
// - recharges of the mobile users when they run low and one a week in
//   turn, and cash-outs;
// - a withdrawal every fourth day (the latest "pending", every other one
//   of the rest "rejected", the others "accepted");
// - once a week half of the commission converted into play points.
// The same days always get the same activity (a fixed seed); only ticket
// ids differ. Call inside a transaction.
void add_demo_counter_with_history(Store& store, const NewDemoCounter& account, int history_days, const LocalTime& now);

}  // namespace vantoria
