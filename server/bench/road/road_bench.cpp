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
//   build/server/bench/vantoria_road_bench [--counters N] [--seconds S]
//       --stores sqlite,postgres,postgres-2
//
// With --history-days the store starts with that many days of the
// counters' past (T tickets a day each, 40 by default; see
// history_store.hpp), written once and kept for later runs. SQLite only.
//
// With --stores the same road (the same counters, seconds and random
// choices) is played on each store in turn, each starting empty, and a
// table compares them: `sqlite` a database file; `postgres` one server
// instance on a fresh database of a throwaway PostgreSQL cluster that the
// run starts (tools/throwaway-postgres.sh) and removes; `postgres-N` N
// instances on one fresh database, the counters split between them, each
// terminal talking straight to its instance (no balancer).
//
// VANTORIA_OPERATOR names another server binary than the build's own.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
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
#include "road/postgres_cluster.hpp"
#include "road/run_to_end.hpp"
#include "road/server_process.hpp"
#include "road/stored_counters.hpp"
#include "road/terminal.hpp"
#include "road/time_spent.hpp"
#include "road/wait_sampler.hpp"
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

void print_postgres_activity(const PostgresCluster::Activity& after, const PostgresCluster::Activity& before,
                             double seconds, const PlayTally& tally) {
  const auto requests = static_cast<double>(std::max<std::size_t>(1, tally.latencies.total()));
  const auto tickets = static_cast<double>(std::max<std::uint64_t>(1, tally.tickets));
  const auto commits = static_cast<double>(after.commits - before.commits);
  const auto statements = static_cast<double>(after.statements - before.statements);
  const auto syncs = static_cast<double>(after.wal_syncs - before.wal_syncs);
  const double sync_seconds = after.wal_sync_seconds - before.wal_sync_seconds;
  std::printf(
      "postgres during play: %.0f statements (%.1f per request answered, each a round trip from the server's "
      "database thread), %.0f transactions committed (%.2f per request; a statement outside a transaction "
      "counts as one), %lld rolled back; write-ahead log %.1f records and %.1f KB per ticket, "
      "%.0f fsyncs (%.2f per request, %.0f per second), %.2f ms each, %.1f s in all (%.0f %% of play)\n",
      statements, statements / requests, commits, commits / requests,
      static_cast<long long>(after.rollbacks - before.rollbacks),
      static_cast<double>(after.wal_records - before.wal_records) / tickets,
      static_cast<double>(after.wal_bytes - before.wal_bytes) / tickets / 1000, syncs, syncs / requests,
      syncs / seconds, syncs > 0 ? 1000 * sync_seconds / syncs : 0.0, sync_seconds, 100 * sync_seconds / seconds);
}

// What every store of one run shares: the same counters, seconds, zone and
// random choices.
struct Road {
  std::filesystem::path binary;
  int counters = 0;
  int seconds = 0;
  std::string zone;
  std::string admin_token;
  std::uint64_t seed = 0;
};

// A store the road is played on: SQLite, or PostgreSQL behind one or more
// server instances.
struct StoreKind {
  std::string name;  // as given on the command line
  bool postgres = false;
  int instances = 1;
};

std::vector<StoreKind> parse_stores(const std::string& list) {
  std::vector<StoreKind> stores;
  std::size_t from = 0;
  while (from <= list.size()) {
    const auto comma = std::min(list.find(',', from), list.size());
    const auto name = list.substr(from, comma - from);
    from = comma + 1;
    if (name == "sqlite") stores.push_back({name, false, 1});
    else if (name == "postgres") stores.push_back({name, true, 1});
    else if (name.starts_with("postgres-") && name.size() > 9 &&
             name.find_first_not_of("0123456789", 9) == std::string::npos && std::stoi(name.substr(9)) >= 1 &&
             std::stoi(name.substr(9)) <= 8)
      stores.push_back({name, true, std::stoi(name.substr(9))});
    else throw std::invalid_argument("unknown store \"" + name + "\" (sqlite, postgres, postgres-N with N up to 8)");
  }
  return stores;
}

// The figures of one store's play, for the table after every store.
struct StoreFigures {
  std::string store;
  double seconds = 0;
  std::uint64_t tickets = 0, claims = 0, refusals = 0, wins_off_the_table = 0;
  Latencies::Summary placing, claiming;
  double server_cpu = 0;
  std::optional<double> postgres_cpu;
  double client_cpu = 0;
};

// Plays the road on running servers (one or more instances of one store),
// prints its figures and stops them. `counters` empty: made now, each
// instance creating and logging in its share.
// `database_name`: the store's database in `cluster`, when there is one.
StoreFigures play_road(const Road& road, std::vector<std::unique_ptr<ServerProcess>>& servers,
                       std::vector<Counter> counters, const PostgresCluster* cluster, const std::string& store,
                       const std::string& database_name = {}) {
  std::mt19937_64 random(road.seed);
  std::vector<asio::ip::tcp::endpoint> endpoints;
  std::vector<pid_t> pids;
  for (const auto& server : servers) {
    endpoints.push_back(server->endpoint());
    pids.push_back(server->pid());
    std::printf("vantoria-operator %s (pid %d) on %s, time zone %s; %u cores shared by the server and this client\n",
                road.binary.c_str(), static_cast<int>(server->pid()), server->url().c_str(), road.zone.c_str(),
                std::thread::hardware_concurrency());
  }

  // Each phase has connections of its own: the server closes connections
  // idle for a minute, and setting up takes longer than that.
  asio::io_context io;
  const auto count = static_cast<std::size_t>(road.counters);
  if (counters.empty()) {
    const auto opening = Clock::now();
    counters = open_counters(io, endpoints, road.admin_token, count);
    const double opening_seconds = std::chrono::duration<double>(Clock::now() - opening).count();
    std::printf(
        "%d counters created and logged in in %.1f s (%.0f ms each: two password hashes on the server's "
        "hashing thread%s)\n",
        road.counters, opening_seconds, 1000 * opening_seconds / road.counters,
        servers.size() > 1 ? ", each instance's for its own counters" : "");
  } else {
    std::printf("%d counters of the history store, their sessions written into it before the server started\n",
                road.counters);
  }
  if (servers.size() > 1) {
    std::printf(
        "instances: each counter's terminal talks straight to the instance that logged it in (no balancer in "
        "between):");
    for (std::size_t instance = 0, first = 0; instance < servers.size(); ++instance) {
      std::size_t end = first;
      while (end < count && instance_of(end, count, servers.size()) == instance) ++end;
      std::printf(" road%zu-road%zu on %zu;", first + 1, end, instance + 1);
      first = end;
    }
    std::printf(" the operator declares results on 1\n");
  }
  if (cluster) cluster->checkpoint();
  std::printf(
      "play: %d terminals, one keep-alive connection each, the next request as soon as the last is "
      "answered, for %d s\n\n",
      road.counters, road.seconds);

  // Made last, its draws begin to end as play starts.
  const auto market = [&] {
    JsonConnection admin(io.get_executor(), endpoints.front(), road.admin_token);
    return run_one(io, set_up_market(admin, kDeclaredDuringPlay, road.seconds, random));
  }();
  std::printf(
      "market: %zu draws open for betting, %zu of them ending one after another during play and declared "
      "then (open half, close half 2 s later; no bets on a draw once it has ended)\n",
      market.draws.size(), kDeclaredDuringPlay);
  const auto activity_before = cluster ? cluster->activity() : PostgresCluster::Activity{};
  std::unique_ptr<WaitSampler> waits;
  if (cluster) waits = std::make_unique<WaitSampler>(cluster->maintenance_uri(), database_name);
  const auto started = Clock::now();
  Play play{market, 0, started, started + std::chrono::seconds(road.seconds), {}};
  std::vector<std::unique_ptr<Terminal>> terminals;
  std::vector<asio::awaitable<void>> work;
  for (std::size_t i = 0; i < counters.size(); ++i) {
    const auto& server = endpoints[instance_of(i, counters.size(), endpoints.size())];
    terminals.push_back(std::make_unique<Terminal>(counters[i], io.get_executor(), server, play, random()));
    work.push_back(terminals.back()->run());
  }
  JsonConnection operator_connection(io.get_executor(), endpoints.front(), road.admin_token);
  work.push_back(declare_during_play(operator_connection, play));
  const auto spent = run_timed(io, std::move(work), pids, started, cluster);
  if (waits) waits->stop_and_print();
  std::optional<PostgresCluster::Activity> activity;
  if (cluster) {
    // The backends report their counts once idle.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    activity = cluster->activity();
  }

  print_play(play.tally, spent.elapsed);
  std::printf("\n");
  print_time_spent(spent, play.tally.latencies.total(), play.tally.tickets);
  if (activity) print_postgres_activity(*activity, activity_before, spent.elapsed, play.tally);
  std::printf("\n");
  print_account_pages(io, counters, endpoints.front(), market);
  if (cluster)
    std::printf("PostgreSQL cluster after play: %ju MB of data and write-ahead log (every database of the run)\n",
                cluster->data_bytes() / 1'000'000);
  else
    std::printf("database after play: %ju MB, write-ahead log %ju MB\n", megabytes(servers.front()->database()),
                megabytes(servers.front()->database().string() + "-wal"));
  for (std::size_t i = 0; i < servers.size(); ++i)
    std::printf("server%s stopped with exit status %d\n",
                servers.size() > 1 ? (" instance " + std::to_string(i + 1)).c_str() : "", servers[i]->stop());

  StoreFigures figures;
  figures.store = store;
  figures.seconds = spent.elapsed;
  figures.tickets = play.tally.tickets;
  figures.claims = play.tally.claims;
  for (const auto& [what, how_many] : play.tally.refusals) figures.refusals += how_many;
  figures.wins_off_the_table = play.tally.wins_off_the_table;
  figures.placing = play.tally.latencies.summary("bidPlaced");
  figures.claiming = play.tally.latencies.summary("claimBet");
  figures.server_cpu = spent.server_cpu;
  figures.postgres_cpu = spent.postgres_cpu;
  figures.client_cpu = spent.client.running;
  return figures;
}

void bench(const std::filesystem::path& binary, const std::filesystem::path& folder, int counter_count, int seconds,
           int history_days, int history_tickets) {
  std::mt19937_64 random(std::random_device{}());
  const Road road{binary, counter_count, seconds, zone_where_it_is_about_noon(), random_token(random), random()};
  // This process writes history and reads dates in the server's zone.
  vantoria::use_time_zone(road.zone);
  std::vector<Counter> counters;
  if (history_days > 0) counters = start_from_history({counter_count, history_days, history_tickets}, folder);
  else std::printf("store: empty\n");
  std::vector<std::unique_ptr<ServerProcess>> servers;
  servers.push_back(std::make_unique<ServerProcess>(binary, folder, road.admin_token, road.zone));
  play_road(road, servers, std::move(counters), nullptr, "sqlite");
}

void print_comparison(const std::vector<StoreFigures>& stores) {
  std::printf(
      "\nthe same road on every store (ms; CPU in cores, and ms per ticket placed with every request "
      "counted):\n");
  std::printf("  %-12s %9s %9s %9s %9s %9s %9s %8s %8s %8s %9s %9s %9s %8s\n", "store", "tickets/s", "claims/s",
              "place p50", "place p99", "claim p50", "claim p99", "server", "postgres", "client", "srv ms/t", "pg ms/t",
              "all ms/t", "refused");
  for (const auto& s : stores) {
    const auto tickets = static_cast<double>(std::max<std::uint64_t>(1, s.tickets));
    const double postgres = s.postgres_cpu.value_or(0);
    char postgres_cores[16] = "-", postgres_per_ticket[16] = "-";
    if (s.postgres_cpu) {
      std::snprintf(postgres_cores, sizeof postgres_cores, "%.2f", postgres / s.seconds);
      std::snprintf(postgres_per_ticket, sizeof postgres_per_ticket, "%.3f", 1000 * postgres / tickets);
    }
    std::printf("  %-12s %9.0f %9.0f %9.1f %9.1f %9.1f %9.1f %8.2f %8s %8.2f %9.3f %9s %9.3f %8llu%s\n",
                s.store.c_str(), static_cast<double>(s.tickets) / s.seconds, static_cast<double>(s.claims) / s.seconds,
                s.placing.median, s.placing.p99, s.claiming.median, s.claiming.p99, s.server_cpu / s.seconds,
                postgres_cores, s.client_cpu / s.seconds, 1000 * s.server_cpu / tickets, postgres_per_ticket,
                1000 * (s.server_cpu + postgres) / tickets, static_cast<unsigned long long>(s.refusals),
                s.wins_off_the_table ? "  WINS OFF THE TABLE" : "");
  }
  if (stores.size() < 2) return;
  const auto& first = stores.front();
  std::printf("against %s:", first.store.c_str());
  for (std::size_t i = 1; i < stores.size(); ++i) {
    const auto& s = stores[i];
    std::printf(" %s tickets/s %.2f, place p99 %.2f, claim p99 %.2f;", s.store.c_str(),
                (static_cast<double>(s.tickets) / s.seconds) /
                    std::max(1e-9, static_cast<double>(first.tickets) / first.seconds),
                s.placing.p99 / std::max(1e-9, first.placing.p99), s.claiming.p99 / std::max(1e-9, first.claiming.p99));
  }
  std::printf("\n");
}

// The same road on each store in turn, each from an empty store; the
// PostgreSQL ones on a throwaway cluster of the run, a fresh database each.
void bench_stores(const std::filesystem::path& binary, const std::filesystem::path& folder, int counter_count,
                  int seconds, const std::vector<StoreKind>& stores) {
  std::mt19937_64 random(std::random_device{}());
  const Road road{binary, counter_count, seconds, zone_where_it_is_about_noon(), random_token(random), random()};
  vantoria::use_time_zone(road.zone);
  std::unique_ptr<PostgresCluster> cluster;
  const bool any_postgres = std::any_of(stores.begin(), stores.end(), [](const StoreKind& s) { return s.postgres; });
  if (any_postgres) {
    // The cluster's own user (under root: postgres) must reach its folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    cluster = std::make_unique<PostgresCluster>(VANTORIA_THROWAWAY_POSTGRES, folder / "postgres");
    std::printf("PostgreSQL %s, a throwaway cluster of this run behind a Unix socket in %s;",
                cluster->version().c_str(), (folder / "postgres").c_str());
    for (const auto& setting : PostgresCluster::settings()) std::printf(" %s", setting.c_str());
    std::printf(" (the rest as PostgreSQL ships it)\n");
  }
  std::printf("stores, in turn, each starting empty:");
  for (const auto& store : stores) std::printf(" %s", store.name.c_str());
  std::printf("; %d counters, %d s of play each\n", counter_count, seconds);

  std::vector<StoreFigures> figures;
  for (std::size_t i = 0; i < stores.size(); ++i) {
    const auto& store = stores[i];
    std::printf("\n=== store %s: %s ===\n", store.name.c_str(),
                store.postgres ? (std::to_string(store.instances) + " server instance" +
                                  (store.instances > 1 ? "s" : "") + " on one fresh PostgreSQL database")
                                     .c_str()
                               : "SQLite, a fresh database file");
    std::vector<std::unique_ptr<ServerProcess>> servers;
    const auto database_name = "road_" + std::to_string(i + 1);
    const auto store_folder = folder / ("store-" + std::to_string(i + 1));
    std::filesystem::create_directories(store_folder);
    if (store.postgres) {
      const auto uri = cluster->create_database(database_name);
      for (int instance = 0; instance < store.instances; ++instance)
        servers.push_back(std::make_unique<ServerProcess>(binary, store_folder, road.admin_token, road.zone, uri));
    } else {
      servers.push_back(std::make_unique<ServerProcess>(binary, store_folder, road.admin_token, road.zone));
    }
    figures.push_back(
        play_road(road, servers, {}, store.postgres ? cluster.get() : nullptr, store.name, database_name));
    servers.clear();
    std::filesystem::remove_all(store_folder);
  }
  print_comparison(figures);
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line, so that the server's own lines on stderr fall in place.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int counter_count = command_option(argc, argv, "--counters", 200);
  const int seconds = command_option(argc, argv, "--seconds", 60);
  const int history_days = command_option(argc, argv, "--history-days", 0);
  const int history_tickets = command_option(argc, argv, "--history-tickets", 40);
  std::vector<StoreKind> stores;
  try {
    if (const auto listed = text_option(argc, argv, "--stores")) stores = parse_stores(*listed);
  } catch (const std::exception& error) {
    std::cerr << "road bench: " << error.what() << std::endl;
    return 2;
  }
  if (!stores.empty() && history_days > 0) {
    std::cerr << "road bench: --history-days is for the default SQLite run only; --stores starts every store empty"
              << std::endl;
    return 2;
  }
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
    if (stores.empty()) bench(binary, folder, counter_count, seconds, history_days, history_tickets);
    else bench_stores(binary, folder, counter_count, seconds, stores);
  } catch (const std::exception& error) {
    std::cerr << "road bench failed: " << error.what() << std::endl;
    status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
