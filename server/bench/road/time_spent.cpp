/*
 * Measures what a run of play cost by reading CPU clocks before and after it and keeping the
 * differences. The readings for the server processes, the optional PostgreSQL cluster and this
 * client's own thread bracket the single call that runs the play. The printing half turns those
 * differences into cores, shares of elapsed time and cost per ticket or request.
 */
#include "road/time_spent.hpp"

#include <algorithm>
#include <cstdio>

#include "road/postgres_cluster.hpp"
#include "road/run_to_end.hpp"

namespace {

// Seconds of CPU become milliseconds per ticket: 3 s over 1500 tickets gives 2.0. With no ticket
// placed it gives 0 instead of dividing by zero.
double per_ticket_ms(double cpu, std::uint64_t tickets) {
  return tickets ? 1000 * cpu / static_cast<double>(tickets) : 0.0;
}

// Each pair is a share of the elapsed time: 3 s running and 1 s waiting in 10 s of play print as
// 0.30/0.10.
void print_threads(const std::vector<ThreadTime>& threads, double elapsed) {
  for (const auto& thread : threads) std::printf(" %.2f/%.2f", thread.running / elapsed, thread.waiting / elapsed);
  std::printf("\n");
}

}  // namespace

TimeSpent run_timed(boost::asio::io_context& io, std::vector<boost::asio::awaitable<void>> play,
                    const std::vector<pid_t>& servers, std::chrono::steady_clock::time_point started,
                    const PostgresCluster* cluster) {
  // Both lists follow the order of `servers`, so index i means the same process in the readings
  // before and after.
  std::vector<double> cpu_before;
  std::vector<std::map<pid_t, ThreadTime>> threads_before;
  for (const auto server : servers) {
    cpu_before.push_back(process_cpu_seconds(server));
    threads_before.push_back(thread_times(server));
  }
  const double postgres_before = cluster ? cluster->cpu_seconds() : 0;
  const auto client_before = own_thread_time();
  // Everything above must be read before this call and everything below after it, or the
  // differences would leave out part of the play.
  run_all(io, std::move(play));
  TimeSpent spent;
  // Elapsed time counts from the caller's `started`, not from the readings above.
  spent.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (cluster) spent.postgres_cpu = cluster->cpu_seconds() - postgres_before;
  const auto client_after = own_thread_time();
  spent.client = {client_after.running - client_before.running, client_after.waiting - client_before.waiting};
  for (std::size_t i = 0; i < servers.size(); ++i) {
    spent.instance_cpu.push_back(process_cpu_seconds(servers[i]) - cpu_before[i]);
    spent.server_cpu += spent.instance_cpu.back();
    auto& threads = spent.instance_threads.emplace_back();
    for (const auto& [thread, after] : thread_times(servers[i])) {
      // A thread that appeared during play has no earlier reading, so its whole time counts. One
      // that ended before the second reading is missing from the list.
      const auto before = threads_before[i].contains(thread) ? threads_before[i].at(thread) : ThreadTime{};
      threads.push_back({after.running - before.running, after.waiting - before.waiting});
    }
    std::sort(threads.begin(), threads.end(),
              [](const ThreadTime& a, const ThreadTime& b) { return a.running > b.running; });
  }
  return spent;
}

void print_time_spent(const TimeSpent& spent, std::size_t requests, std::uint64_t tickets) {
  const bool several = spent.instance_cpu.size() > 1;
  std::printf(
      "server%s: %.1f s CPU in %.1f s (%.2f cores); %.3f ms CPU per ticket placed (all requests counted), "
      "%.3f ms per request\n",
      several ? " (every instance)" : "", spent.server_cpu, spent.elapsed, spent.server_cpu / spent.elapsed,
      per_ticket_ms(spent.server_cpu, tickets),
      requests ? 1000 * spent.server_cpu / static_cast<double>(requests) : 0.0);
  for (std::size_t i = 0; i < spent.instance_threads.size(); ++i) {
    if (several)
      std::printf(
          "server instance %zu: %.1f s CPU (%.2f cores); its threads, busiest first, share of the time on a "
          "core / waiting for one:",
          i + 1, spent.instance_cpu[i], spent.instance_cpu[i] / spent.elapsed);
    else std::printf("server threads, busiest first, share of the time on a core / waiting for one:");
    print_threads(spent.instance_threads[i], spent.elapsed);
  }
  // Tests whether PostgreSQL was measured at all, not whether its time is above zero; without a
  // cluster the value stays empty and the line is left out.
  if (spent.postgres_cpu) {
    std::printf(
        "postgres (every process of the cluster): %.1f s CPU (%.2f cores), %.3f ms per ticket placed; "
        "server and postgres together %.3f ms per ticket\n",
        *spent.postgres_cpu, *spent.postgres_cpu / spent.elapsed, per_ticket_ms(*spent.postgres_cpu, tickets),
        per_ticket_ms(spent.server_cpu + *spent.postgres_cpu, tickets));
  }
  std::printf("client (one thread): %.1f s CPU (%.2f cores), %.1f s waiting for a core\n", spent.client.running,
              spent.client.running / spent.elapsed, spent.client.waiting);
}
