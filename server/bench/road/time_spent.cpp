#include "road/time_spent.hpp"

#include <algorithm>
#include <cstdio>

#include "road/run_to_end.hpp"

TimeSpent run_timed(boost::asio::io_context& io, std::vector<boost::asio::awaitable<void>> play, pid_t server,
                    std::chrono::steady_clock::time_point started) {
  const double server_cpu_before = process_cpu_seconds(server);
  const auto threads_before = thread_times(server);
  const auto client_before = own_thread_time();
  run_all(io, std::move(play));
  TimeSpent spent;
  spent.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  spent.server_cpu = process_cpu_seconds(server) - server_cpu_before;
  const auto client_after = own_thread_time();
  spent.client = {client_after.running - client_before.running, client_after.waiting - client_before.waiting};
  for (const auto& [thread, after] : thread_times(server)) {
    const auto before = threads_before.contains(thread) ? threads_before.at(thread) : ThreadTime{};
    spent.server_threads.push_back({after.running - before.running, after.waiting - before.waiting});
  }
  std::sort(spent.server_threads.begin(), spent.server_threads.end(),
            [](const ThreadTime& a, const ThreadTime& b) { return a.running > b.running; });
  return spent;
}

void print_time_spent(const TimeSpent& spent, std::size_t requests, std::uint64_t tickets) {
  std::printf(
      "server: %.1f s CPU in %.1f s (%.2f cores); %.3f ms CPU per ticket placed (all requests counted), "
      "%.3f ms per request\n",
      spent.server_cpu, spent.elapsed, spent.server_cpu / spent.elapsed,
      tickets ? 1000 * spent.server_cpu / static_cast<double>(tickets) : 0.0,
      requests ? 1000 * spent.server_cpu / static_cast<double>(requests) : 0.0);
  std::printf("server threads, busiest first, share of the time on a core / waiting for one:");
  for (const auto& thread : spent.server_threads)
    std::printf(" %.2f/%.2f", thread.running / spent.elapsed, thread.waiting / spent.elapsed);
  std::printf("\nclient (one thread): %.1f s CPU (%.2f cores), %.1f s waiting for a core\n", spent.client.running,
              spent.client.running / spent.elapsed, spent.client.waiting);
}
