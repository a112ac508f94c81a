#pragma once
#include <chrono>
#include <string_view>

namespace vantoria {

class Store;

// GET /health, for a load balancer in front of several instances (no
// login, no origin check): 200 when the store answers a trivial query on
// the database thread within kHealthDeadline, 503 when it fails or is still
// queued by then. An instance whose database thread is stuck or whose
// database is gone is taken out of rotation, while one that is merely busy
// with a long queue still answers within the deadline.
inline constexpr std::string_view kHealthPath = "/health";
inline constexpr std::chrono::milliseconds kHealthDeadline{2000};

// Runs on the database thread; throws when the store cannot be read.
void check_store_answers(Store& store);

}  // namespace vantoria
