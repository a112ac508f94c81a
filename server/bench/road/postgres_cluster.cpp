/*
 * Runs a PostgreSQL cluster through an outside script for as long as the object lives, and
 * measures it. The constructor starts it, reads the maintenance URI from the script's output and
 * the postmaster's id from its pid file; the destructor calls the script again to stop it. The
 * other methods open a short-lived connection on that URI or read /proc and the data folder. CPU
 * time and activity are running totals, so the cost of a play is the difference between two
 * readings.
 */
#include "road/postgres_cluster.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "road/process_times.hpp"
#include "store/postgres.hpp"

namespace {

// Quotes a path for the shell, so that one with spaces stays a single argument.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Built once, on the first call, so the returned reference stays valid. The constructor appends
// each entry to the shell command unquoted, so an entry must be one plain word.
const std::vector<std::string>& PostgresCluster::settings() {
  // For the 2-core, 23 GB machine the benches run on. Durability stays as
  // PostgreSQL ships it (fsync, full_page_writes, synchronous_commit on):
  // a sale is money taken at the counter and must survive a power loss.
  // The write-ahead log may grow to 4 GB so that no checkpoint falls inside
  // a few minutes of play. The time spent in the log's fsync is counted,
  // and so are the statements the server sends (each one a round trip).
  static const std::vector<std::string> chosen{
      "shared_buffers=1GB",
      "max_wal_size=4GB",
      "checkpoint_timeout=30min",
      "synchronous_commit=on",
      "fsync=on",
      "track_wal_io_timing=on",
      "shared_preload_libraries=pg_stat_statements",
  };
  return chosen;
}

PostgresCluster::PostgresCluster(const std::filesystem::path& script, const std::filesystem::path& folder)
    : script_(script), folder_(folder) {
  std::string command = quoted(script_.string()) + " start " + quoted(folder_.string());
  for (const auto& setting : settings()) command += " " + setting;
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw std::runtime_error("could not run " + script_.string());
  char line[1024] = {};
  const bool said = std::fgets(line, sizeof line, output) != nullptr;
  const int status = pclose(output);
  // Starting counts as successful only if the script both printed a line, which is taken as the
  // URI, and exited with 0.
  if (!said || status != 0) throw std::runtime_error("the throwaway PostgreSQL cluster did not start");
  maintenance_uri_ = line;
  // fgets keeps the line ending, which would otherwise become part of the URI.
  while (!maintenance_uri_.empty() && (maintenance_uri_.back() == '\n' || maintenance_uri_.back() == '\r'))
    maintenance_uri_.pop_back();
  // The view exists only in a database where the extension was created, yet it counts statements
  // of the whole cluster, so creating it in the maintenance database is enough. The library itself
  // must already be preloaded, which the settings see to.
  vantoria::PostgresDatabase(maintenance_uri_).execute("CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
  std::ifstream pid_file(folder_ / "data" / "postmaster.pid");
  // The first line of postmaster.pid is the process id. If the file cannot be opened, the member
  // keeps its -1 and the check below throws.
  pid_file >> postmaster_;
  if (postmaster_ <= 0) throw std::runtime_error("the throwaway PostgreSQL cluster has no postmaster");
}

PostgresCluster::~PostgresCluster() {
  const std::string command = quoted(script_.string()) + " stop " + quoted(folder_.string());
  // A failed stop is reported and not thrown, since an exception leaving a destructor would end
  // the program.
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "road bench: could not remove %s\n", folder_.c_str());
}

std::string PostgresCluster::uri_for(const std::string& database) const {
  // A host that is a folder path makes the PostgreSQL client library connect through the Unix
  // socket there instead of over TCP.
  return "postgresql://vantoria@/" + database + "?host=" + folder_.string();
}

std::string PostgresCluster::create_database(const std::string& name) const {
  vantoria::PostgresDatabase maintenance(maintenance_uri_);
  // A name of the bench's own, never outside input.
  maintenance.execute(("CREATE DATABASE " + name).c_str());
  return uri_for(name);
}

void PostgresCluster::checkpoint() const {
  vantoria::PostgresDatabase maintenance(maintenance_uri_);
  maintenance.execute("CHECKPOINT");
}

std::string PostgresCluster::version() const {
  vantoria::PostgresDatabase maintenance(maintenance_uri_);
  auto shown = maintenance.prepare("SHOW server_version");
  return shown.next_row() ? shown.text(0) : std::string("?");
}

// Adds the postmaster's own time, that of the children it has reaped, and that of its live
// children. With 1 s, 4 s and two backends at 2.5 s and 3 s the total is 10.5 s. A backend's time
// moves from the live part to the reaped part when it ends, so closing a connection does not lower
// the total.
double PostgresCluster::cpu_seconds() const {
  const auto postmaster = process_cpu(postmaster_);
  double total = postmaster.own + postmaster.reaped_children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const auto name = entry.path().filename().string();
    // Only entries made wholly of digits are processes; others would make std::stoi throw.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto process = process_cpu(std::stoi(name));
    // A process that ended during the scan reads as parent -1 and so never matches.
    if (process.parent == postmaster_) total += process.own;
  }
  return total;
}

PostgresCluster::Activity PostgresCluster::activity() const {
  vantoria::PostgresDatabase maintenance(maintenance_uri_);
  Activity activity;
  {
    // PostgreSQL sums bigint columns as numeric, so the result is cast back to be read as an
    // integer. The braces end each statement before the next is prepared on the same connection.
    auto transactions = maintenance.prepare(
        "SELECT CAST(SUM(xact_commit) AS BIGINT), CAST(SUM(xact_rollback) AS BIGINT) FROM pg_stat_database");
    if (transactions.next_row()) {
      activity.commits = transactions.integer(0);
      activity.rollbacks = transactions.integer(1);
    }
  }
  {
    // Every database's, with BEGIN and COMMIT.
    auto statements = maintenance.prepare("SELECT CAST(COALESCE(SUM(calls), 0) AS BIGINT) FROM pg_stat_statements");
    if (statements.next_row()) activity.statements = statements.integer(0);
  }
  // The sync time is in milliseconds with a fraction; scaling it to microseconds before the cast
  // keeps that fraction. 12.345 ms is read as 12345 and becomes 0.012345 s.
  auto wal = maintenance.prepare(
      "SELECT wal_records, CAST(wal_bytes AS BIGINT), wal_sync, CAST(wal_sync_time * 1000 AS BIGINT) "
      "FROM pg_stat_wal");
  if (wal.next_row()) {
    activity.wal_records = wal.integer(0);
    activity.wal_bytes = wal.integer(1);
    activity.wal_syncs = wal.integer(2);
    activity.wal_sync_seconds = static_cast<double>(wal.integer(3)) / 1e6;
  }
  return activity;
}

// Sums file lengths, not blocks in use, so a write-ahead log segment counts in full even when
// partly filled.
std::uintmax_t PostgresCluster::data_bytes() const {
  std::uintmax_t total = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "data", error))
    if (entry.is_regular_file(error)) total += entry.file_size(error);
  return total;
}
