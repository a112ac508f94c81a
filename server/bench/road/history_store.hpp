// A store that already holds an operator's past: the run's counters with a
// year (or any number of days) of tickets, in the server's own schema and
// with its rows as the server writes them (wins by its payout table, every
// balance equal to its ledger entries), so that the server serves it as one
// it grew itself.
#pragma once
#include <filesystem>
#include <string>

struct StoreHistory {
  int counters = 0;
  int days = 0;             // ending yesterday
  int tickets_per_day = 0;  // per counter
};

// The counters are "road1" ... "roadN" with the password of the bench's own
// counters. One market, "Day Market" (the fixed one), has twelve hourly
// draws from 09:00 to 21:00; every day each counter sells its tickets (as
// the road's terminals write them) at random times between 09:00 and 20:00
// on draws still taking bets, every draw gets its result at its round end,
// and every ticket is claimed from 21:30 on. A counter whose balance fell
// below half a crore is topped up from the admin before the day's play.
// Rows go in with prepared statements, one transaction per day. Prints its
// progress.
void write_history(const std::filesystem::path& database, const StoreHistory& history,
                   const std::string& password_hash);

// The store of that history, written once and kept (keyed by its shape and
// the schema version) in the cache folder; every run plays on a copy.
std::filesystem::path cached_history(const StoreHistory& history, const std::string& password);
