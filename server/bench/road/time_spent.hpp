// Where the time of play went: the CPU time of the server (every instance
// of it) and of PostgreSQL when the store is there, the server's threads'
// and this client's time on a core and waiting for one.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "road/process_times.hpp"

class PostgresCluster;

struct TimeSpent {
  double elapsed = 0;                                     // seconds of play
  double server_cpu = 0;                                  // every instance
  std::vector<double> instance_cpu;                       // each instance
  std::vector<std::vector<ThreadTime>> instance_threads;  // each instance's, busiest first
  std::optional<double> postgres_cpu;                     // every process of the cluster
  ThreadTime client;
};

// Runs the play to its end (see run_all) and reads the times around it.
TimeSpent run_timed(boost::asio::io_context& io, std::vector<boost::asio::awaitable<void>> play,
                    const std::vector<pid_t>& servers, std::chrono::steady_clock::time_point started,
                    const PostgresCluster* cluster = nullptr);

// `requests` and `tickets` answered during play.
void print_time_spent(const TimeSpent& spent, std::size_t requests, std::uint64_t tickets);
