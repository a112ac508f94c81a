// The whole road under load: counters (200 by default), each created through
// the admin interface and logged in, sell tickets of 10 to 100 bet numbers
// on one to three draws, claim them as their draws are declared, and ask for
// their balance, their ticket list and the draw list in between, each on a
// keep-alive connection of its own, against the real server binary on
// loopback for a bounded time. Prints the figures, minute by minute too, how
// busy the server and this client were, and then the times of the account
// pages on the idle server; asserts nothing.
//
//   build/server/bench/vantoria_road_bench [--counters N] [--seconds S]
//       [--history-days D [--history-tickets T]]
//
// With --history-days the store starts with that many days of the
// counters' past (T tickets a day each, 40 by default; see
// history_store.hpp), written once and kept for later runs.
//
// VANTORIA_OPERATOR names another server binary than the build's own.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "command_option.hpp"
#include "domain/local_clock.hpp"
#include "road/account_pages.hpp"
#include "road/counters.hpp"
#include "road/declarations.hpp"
#include "road/history_store.hpp"
#include "road/play_report.hpp"
#include "road/run_to_end.hpp"
#include "road/server_process.hpp"
#include "road/stored_counters.hpp"
#include "road/terminal.hpp"
#include "road/time_spent.hpp"
#include "security/session_tokens.hpp"

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kDeclaredDuringPlay = 6;

// Draws lie minutes around "now" and must stay within the server's today:
// the server reads times in a zone where it is about noon.
std::string zone_where_it_is_about_noon() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int hours_ahead = 12 - utc.tm_hour;
  if (hours_ahead == 0) return "Etc/GMT";
  // Etc/ zones count westwards.
  return hours_ahead > 0 ? "Etc/GMT-" + std::to_string(hours_ahead) : "Etc/GMT+" + std::to_string(-hours_ahead);
}

std::string random_token(std::mt19937_64& random) {
  char text[49];
  for (int i = 0; i < 3; ++i) std::snprintf(text + 16 * i, 17, "%016llx", static_cast<unsigned long long>(random()));
  return text;
}

std::uintmax_t megabytes(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? 0 : size / 1'000'000;
}

// A copy of the kept history store, its counters signed in.
std::vector<Counter> start_from_history(const StoreHistory& history, const std::filesystem::path& folder) {
  const auto kept = cached_history(history, kCounterPassword);
  const auto database = ServerProcess::database_in(folder);
  const auto copying = Clock::now();
  std::filesystem::copy_file(kept, database);
  // On disk before play, so that the first minute does not share the disk
  // with the write-back of gigabytes just copied.
  const int copy = open(database.c_str(), O_RDONLY | O_CLOEXEC);
  const bool on_disk = copy >= 0 && fsync(copy) == 0;
  if (copy >= 0) close(copy);
  if (!on_disk) throw std::runtime_error("could not write the copied history store to disk");
  std::printf("history store: %d counters, %d days of %d tickets each, %ju MB, copied to disk in %.1f s\n",
              history.counters, history.days, history.tickets_per_day, megabytes(database),
              std::chrono::duration<double>(Clock::now() - copying).count());
  return sign_in_stored_counters(database, static_cast<std::size_t>(history.counters));
}

void print_account_pages(asio::io_context& io, const std::vector<Counter>& counters,
                         const asio::ip::tcp::endpoint& server, const RoadMarket& market) {
  constexpr std::size_t kSampled = 50;
  const std::vector<Counter> sampled(counters.begin(),
                                     counters.begin() + static_cast<long>(std::min(kSampled, counters.size())));
  auto latencies = account_page_latencies();
  const auto started = Clock::now();
  std::vector<asio::awaitable<void>> work;
  work.push_back(time_account_pages(sampled, server, market, latencies));
  run_all(io, std::move(work));
  std::printf("account pages after play, %zu counters one after another on the idle server (first page each):\n",
              sampled.size());
  latencies.print(std::cout, std::chrono::duration<double>(Clock::now() - started).count());
  std::cout.flush();
}

void bench(const std::filesystem::path& binary, const std::filesystem::path& folder, int counter_count, int seconds,
           int history_days, int history_tickets) {
  std::mt19937_64 random(std::random_device{}());
  const auto admin_token = random_token(random);
  const auto zone = zone_where_it_is_about_noon();
  // This process writes history and reads dates in the server's zone.
  vantoria::use_time_zone(zone);
  std::vector<Counter> counters;
  if (history_days > 0) counters = start_from_history({counter_count, history_days, history_tickets}, folder);
  else std::printf("store: empty\n");
  ServerProcess server(binary, folder, admin_token, zone);
  std::printf("vantoria-operator %s (pid %d) on %s, time zone %s; %u cores shared by the server and this client\n",
              binary.c_str(), static_cast<int>(server.pid()), server.url().c_str(), zone.c_str(),
              std::thread::hardware_concurrency());

  // Each phase has connections of its own: the server closes connections
  // idle for a minute, and setting up takes longer than that.
  asio::io_context io;
  const auto market = [&] {
    JsonConnection admin(io.get_executor(), server.endpoint(), admin_token);
    return run_one(io, set_up_market(admin, kDeclaredDuringPlay, random));
  }();
  std::printf(
      "market: %zu draws open for betting, %zu of them declared one after another during play (open half, "
      "close half 2 s later; no bets on a draw once its declaration begins)\n",
      market.draws.size(), kDeclaredDuringPlay);
  if (counters.empty()) {
    const auto opening = Clock::now();
    counters = open_counters(io, server.endpoint(), admin_token, static_cast<std::size_t>(counter_count));
    const double opening_seconds = std::chrono::duration<double>(Clock::now() - opening).count();
    std::printf(
        "%d counters created and logged in in %.1f s (%.0f ms each: two password hashes on the server's "
        "hashing thread)\n",
        counter_count, opening_seconds, 1000 * opening_seconds / counter_count);
  } else {
    std::printf("%d counters of the history store, their sessions written into it before the server started\n",
                counter_count);
  }
  std::printf(
      "play: %d terminals, one keep-alive connection each, the next request as soon as the last is "
      "answered, for %d s\n\n",
      counter_count, seconds);

  const auto started = Clock::now();
  Play play{market, 0, 0, started, started + std::chrono::seconds(seconds), {}};
  std::vector<std::unique_ptr<Terminal>> terminals;
  std::vector<asio::awaitable<void>> work;
  for (const auto& counter : counters) {
    terminals.push_back(std::make_unique<Terminal>(counter, io.get_executor(), server.endpoint(), play, random()));
    work.push_back(terminals.back()->run());
  }
  JsonConnection operator_connection(io.get_executor(), server.endpoint(), admin_token);
  work.push_back(declare_during_play(operator_connection, play, started));
  const auto spent = run_timed(io, std::move(work), server.pid(), started);

  print_play(play.tally, spent.elapsed);
  std::printf("\n");
  print_time_spent(spent, play.tally.latencies.total(), play.tally.tickets);
  std::printf("\n");
  print_account_pages(io, counters, server.endpoint(), market);
  std::printf("database after play: %ju MB, write-ahead log %ju MB\n", megabytes(server.database()),
              megabytes(server.database().string() + "-wal"));
  std::printf("server stopped with exit status %d\n", server.stop());
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line, so that the server's own lines on stderr fall in place.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int counter_count = command_option(argc, argv, "--counters", 200);
  const int seconds = command_option(argc, argv, "--seconds", 60);
  const int history_days = command_option(argc, argv, "--history-days", 0);
  const int history_tickets = command_option(argc, argv, "--history-tickets", 40);
  const char* chosen = std::getenv("VANTORIA_OPERATOR");
  const std::filesystem::path binary = chosen ? chosen : VANTORIA_OPERATOR_BINARY;
  auto folder_template = (std::filesystem::temp_directory_path() / "vantoria-operator-road-XXXXXX").string();
  if (!mkdtemp(folder_template.data())) {
    std::cerr << "road bench: no folder for the database" << std::endl;
    return 1;
  }
  const std::filesystem::path folder = folder_template;
  int status = 0;
  try {
    vantoria::initialise_crypto();
    bench(binary, folder, counter_count, seconds, history_days, history_tickets);
  } catch (const std::exception& error) {
    std::cerr << "road bench failed: " << error.what() << std::endl;
    status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
