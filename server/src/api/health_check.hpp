#pragma once
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <string_view>

#include "http/http_responder.hpp"

namespace vantoria {

class Services;

// GET /health, for a load balancer in front of several instances (no
// login, no origin check): 200 when the store answers a trivial query on
// the database thread within kHealthDeadline, 503 when it fails or is still
// queued by then. An instance whose database thread is stuck or whose
// database is gone is taken out of rotation, while one that is merely busy
// with a long queue still answers within the deadline.
inline constexpr std::string_view kHealthPath = "/health";
inline constexpr std::chrono::milliseconds kHealthDeadline{2000};

// The check's reply: 200 or 503 with a line of plain text.
boost::asio::awaitable<HttpResponse> health_check(Services& services, const HttpRequest& request);

}  // namespace vantoria
