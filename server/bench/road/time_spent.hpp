// Where the time of play went: the server's CPU time, its threads' and
// this client's time on a core and waiting for one.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "road/process_times.hpp"

struct TimeSpent {
  double elapsed = 0;  // seconds of play
  double server_cpu = 0;
  std::vector<ThreadTime> server_threads;  // busiest first
  ThreadTime client;
};

// Runs the play to its end (see run_all) and reads the times around it.
TimeSpent run_timed(boost::asio::io_context& io, std::vector<boost::asio::awaitable<void>> play, pid_t server,
                    std::chrono::steady_clock::time_point started);

// `requests` and `tickets` answered during play.
void print_time_spent(const TimeSpent& spent, std::size_t requests, std::uint64_t tickets);
