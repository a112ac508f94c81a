// Measures get_balance requests per second and bidPlaced tickets per second
// against the real server on loopback, with keep-alive connections, for a
// bounded time each. Prints the figures; it is not a test.
#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "command_option.hpp"
#include "json_post.hpp"
#include "operator_server.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kAdminToken = "bench-admin-token";

// One per connection, added up by measure() after the run, so the coroutines share no counters.
// The latency of a refused answer is kept as well as that of an accepted one.
struct Figures {
  std::uint64_t answered = 0;
  std::uint64_t refused = 0;
  std::vector<double> latencies_ms;
};

// Blocking, on a connection of its own that closes on return; used for the steps before the
// measuring. A failed connection or a body that is not JSON throws. The HTTP status is not looked
// at: the callers' at() throws if the key they need is absent.
nlohmann::json call(const asio::ip::tcp::endpoint& server, const http::request<http::string_body>& request) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(server);
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  return nlohmann::json::parse(response.body());
}

// Keeps one request in flight at a time, so the number of connections sets the load. The address
// and the request are copied into the coroutine, while figures is a reference and has to outlive
// io.run(). The deadline is checked only between requests, so the last answer may arrive after it.
asio::awaitable<void> keep_asking(asio::ip::tcp::endpoint server, http::request<http::string_body> request,
                                  Clock::time_point until, Figures& figures) {
  beast::tcp_stream stream(co_await asio::this_coro::executor);
  co_await stream.async_connect(server, asio::use_awaitable);
  // Without this, small writes could be held back until earlier data is acknowledged, and that
  // wait would show in the latencies.
  stream.socket().set_option(asio::ip::tcp::no_delay(true));
  // Kept across requests, because a read may leave bytes beyond one response in it.
  beast::flat_buffer buffer;
  while (Clock::now() < until) {
    const auto sent = Clock::now();
    co_await http::async_write(stream, request, asio::use_awaitable);
    http::response<http::string_body> response;
    co_await http::async_read(stream, buffer, response, asio::use_awaitable);
    figures.latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    // The text is matched exactly, with no space after the colon, which spares parsing JSON inside
    // the measured loop.
    const bool accepted =
        response.result() == http::status::ok && response.body().find("\"success\":true") != std::string::npos;
    ++(accepted ? figures.answered : figures.refused);
  }
}

void measure(const char* what, const char* unit, const asio::ip::tcp::endpoint& server,
             const http::request<http::string_body>& request, int connections, int seconds) {
  asio::io_context io;
  // Sized before the coroutines start, as each holds a reference to its element.
  std::vector<Figures> figures(connections);
  const auto started = Clock::now();
  const auto until = started + std::chrono::seconds(seconds);
  for (auto& each : figures) asio::co_spawn(io, keep_asking(server, request, until, each), asio::detached);
  io.run();
  // Taken after the last connection has finished, so answers that came after the deadline are
  // divided by the time they really took.
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  Figures all;
  for (auto& each : figures) {
    all.answered += each.answered;
    all.refused += each.refused;
    all.latencies_ms.insert(all.latencies_ms.end(), each.latencies_ms.begin(), each.latencies_ms.end());
  }
  std::sort(all.latencies_ms.begin(), all.latencies_ms.end());
  // Picks an existing sample by rounding the index down: of 200 sorted latencies, p99 is index 197
  // (0.99 * 199 = 197.01). The empty case is handled apart because size() - 1 would wrap around.
  const auto percentile = [&](double p) {
    return all.latencies_ms.empty() ? 0.0
                                    : all.latencies_ms[static_cast<std::size_t>(p * (all.latencies_ms.size() - 1))];
  };
  std::cout << what << ": " << static_cast<long>(all.answered / elapsed) << " " << unit << " over " << connections
            << " keep-alive connections for " << elapsed << " s; latency p50 " << percentile(0.5) << " ms, p99 "
            << percentile(0.99) << " ms; refused " << all.refused << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = command_option(argc, argv, "--seconds", 5);
  const int connections = command_option(argc, argv, "--connections", 32);
  const auto folder =
      std::filesystem::temp_directory_path() / ("vantoria-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  {
    // The inner block destroys the server before the folder with its database is removed.
    vantoria::ServerSettings settings;
    settings.database_path = (folder / "bench.db").string();
    settings.admin_token = kAdminToken;
    vantoria::OperatorServer server(settings);
    server.start_in_background();
    const auto endpoint = server.endpoint();

    const auto admin = [&](const std::string& path, const nlohmann::json& body) {
      return call(endpoint, json_post(path, body, kAdminToken)).at("data");
    };
    admin("/admin/counters",
          {{"username", "bench"}, {"name", "Bench"}, {"password", "bench pass"}, {"balance", 9'000'000}});
    const auto market = admin("/admin/markets", {{"name", "Bench Market"}, {"bet_lock_time", 0}}).at("market_id");
    // Runs from midnight to 23:59:59 with no lock time, so that the hour at which the bench runs
    // does not matter.
    const auto draw =
        admin("/admin/games", {{"market_id", market}, {"round_start", "00:00:00"}, {"round_end", "23:59:59"}})
            .at("game_id");
    const auto login = json_post("/api/counters/login", {{"username", "bench"}, {"password", "bench pass"}}, "");
    const auto token = call(endpoint, login).at("data").at("token").get<std::string>();

    std::cout << "vantoria-operator on " << server.url() << ", " << std::thread::hardware_concurrency()
              << " cores shared by server and load" << std::endl;
    // The fixed user_id counts on bench being the first counter in a new database.
    measure("get_balance", "requests/s", endpoint, json_post("/api/counters/get_balance", {{"user_id", "1"}}, token),
            connections, seconds);
    const nlohmann::json ticket{{"username", "bench"},
                                {"market_id", std::to_string(market.get<int>())},
                                {"game_ids", {draw}},
                                {"amount", "30"},
                                {"place", {{"5", 10}, {"128", 10}, {"37", 10}}}};
    measure("bidPlaced", "tickets/s", endpoint, json_post("/api/counters/bidPlaced/", ticket, token), connections,
            seconds);
  }
  std::filesystem::remove_all(folder);
}
