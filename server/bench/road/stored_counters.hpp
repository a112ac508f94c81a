// The counters a history store already holds, given sessions of their own
// in the store before the server opens it: logging 200 counters in through
// the server would spend most of a minute on password checks, one after
// another on its hashing thread.
#pragma once
#include <filesystem>
#include <vector>

#include "road/counters.hpp"

// "road1" ... "roadN", each with a new token valid for a day.
std::vector<Counter> sign_in_stored_counters(const std::filesystem::path& database, std::size_t count);
