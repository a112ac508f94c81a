/*
 * Creates the counters through the admin interface and logs them in, spreading the work over
 * coroutines that each take every eighth counter of one instance's run. They write into separate
 * elements of one vector, which is returned after run_all.
 */
#include "road/counters.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "road/json_connection.hpp"
#include "road/run_to_end.hpp"

namespace asio = boost::asio;

namespace {

// Each opener awaits one answer before its next request, so an instance gets at most eight
// requests at a time from here.
constexpr std::size_t kOpenedAtOnce = 8;

void check(const Answer& answer, const std::string& what) {
  if (!answer.succeeded())
    throw std::runtime_error(what + ": " + std::to_string(answer.status) + " " + answer.message());
}

// Opens counters first, first + step, ... of the list, below `end`.
asio::awaitable<void> open_some(JsonConnection& admin, JsonConnection& login, std::vector<Counter>& counters,
                                std::size_t first, std::size_t step, std::size_t end) {
  for (std::size_t i = first; i < end; i += step) {
    auto& counter = counters[i];
    counter.username = "road" + std::to_string(i + 1);
    const nlohmann::json new_counter{{"username", counter.username},
                                     {"name", "Road Counter " + std::to_string(i + 1)},
                                     {"password", kCounterPassword},
                                     {"balance", 10'000'000}};
    const auto created = co_await admin.post("/admin/counters", new_counter);
    check(created, "creating " + counter.username);
    counter.id = created.data().at("id");
    const nlohmann::json credentials{{"username", counter.username}, {"password", kCounterPassword}};
    const auto session = co_await login.post("/api/counters/login", credentials);
    check(session, "logging " + counter.username + " in");
    counter.token = session.data().at("token");
  }
}

}  // namespace

// Rounds down, so the runs are consecutive and differ by at most one in length: 10 counters on 3
// instances split into indices 0-3, 4-6 and 7-9. count must not be 0.
std::size_t instance_of(std::size_t index, std::size_t count, std::size_t instances) {
  return index * instances / count;
}

std::vector<Counter> open_counters(asio::io_context& io, const std::vector<asio::ip::tcp::endpoint>& servers,
                                   const std::string& admin_token, std::size_t count) {
  // At full size from the start: the openers hold references to the vector and its elements, so it
  // must not grow.
  std::vector<Counter> counters(count);
  // Held by pointer, since the openers keep references to the connections while this vector still
  // grows.
  std::vector<std::unique_ptr<JsonConnection>> connections;
  std::vector<asio::awaitable<void>> openers;
  std::size_t begin = 0;
  for (std::size_t instance = 0; instance < servers.size(); ++instance) {
    std::size_t end = begin;
    while (end < count && instance_of(end, count, servers.size()) == instance) ++end;
    const auto& server = servers[instance];
    // A run shorter than eight gets only as many openers as it has counters.
    for (std::size_t first = begin; first < std::min(end, begin + kOpenedAtOnce); ++first) {
      auto* admin =
          connections.emplace_back(std::make_unique<JsonConnection>(io.get_executor(), server, admin_token)).get();
      auto* login = connections.emplace_back(std::make_unique<JsonConnection>(io.get_executor(), server)).get();
      openers.push_back(open_some(*admin, *login, counters, first, kOpenedAtOnce, end));
    }
    begin = end;
  }
  run_all(io, std::move(openers));
  return counters;
}
