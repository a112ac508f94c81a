// A native load client for the live channel: holds N counters on one server
// (Engine.IO v4 / Socket.IO v5 over WebSocket, registered as live_bench.js
// registers them) on one io_context per thread, and times every
// announcement's arrival at every session. Prints, one line each, flushed:
//   ready <sessions> <ms to open them all>
//   round <k> <first arrival> <last arrival>     (steady clock, ns)
// where round k is every session's k-th old_result. It runs until killed;
// a session lost on the way is reported on stderr and ends it with status 1.
// The steady clock is CLOCK_MONOTONIC, the one Node's process.hrtime reads,
// so a driving script can set the arrivals against its own emit times.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "client_options.hpp"
#include "round_tally.hpp"
#include "session_group.hpp"

namespace {

using namespace vantoria::load;

long long nanoseconds(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The client's lines on stdout, from whichever thread has one.
class Output {
 public:
  void line(const std::string& text) {
    const std::lock_guard lock(mutex_);
    std::cout << text << std::endl;
  }

 private:
  std::mutex mutex_;
};

}  // namespace

int main(int argc, char** argv) {
  ClientOptions options;
  try {
    options = parse_client_options(argc, argv);
  } catch (const std::invalid_argument& usage) {
    std::cerr << usage.what() << std::endl;
    return 2;
  }
  const auto threads = std::min<std::size_t>(options.threads, options.sessions);
  Output output;
  RoundTally tally(threads, [&output](std::size_t round, const RoundArrivals& arrivals) {
    output.line("round " + std::to_string(round) + ' ' + std::to_string(nanoseconds(arrivals.first)) + ' ' +
                std::to_string(nanoseconds(arrivals.last)));
  });

  const auto started = Clock::now();
  std::atomic<std::size_t> joined = 0;
  std::atomic<bool> failed = false;
  std::vector<std::unique_ptr<SessionGroup>> groups;
  const auto stop_all = [&groups] {
    for (const auto& group : groups) group->stop();
  };
  const SessionGroup::Events events{
      [&] {
        if (++joined != options.sessions) return;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        output.line("ready " + std::to_string(options.sessions) + ' ' + std::to_string(took.count()));
      },
      [&](std::string_view why) {
        if (failed.exchange(true)) return;
        std::cerr << "live_load_client: a session was lost (" << why << "), " << joined << " of " << options.sessions
                  << " had joined" << std::endl;
        stop_all();
      }};
  for (std::size_t i = 0; i < threads; ++i) {
    const auto share = options.sessions / threads + (i < options.sessions % threads ? 1 : 0);
    groups.push_back(std::make_unique<SessionGroup>(options.server, share, options.connecting, tally, events));
  }
  std::vector<std::thread> running;
  for (const auto& group : groups) running.emplace_back([&group] { group->run(); });
  for (auto& thread : running) thread.join();
  return failed ? 1 : 0;
}
