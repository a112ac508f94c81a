// A throwaway PostgreSQL cluster for the road's PostgreSQL stores, made by
// tools/throwaway-postgres.sh in a folder of the run and reached only through
// a Unix socket there; removed again when this object goes.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class PostgresCluster {
 public:
  // The settings the bench gives the cluster, as `name=value` texts; they
  // are printed with the figures.
  static const std::vector<std::string>& settings();

  // Starts it in `folder` (made and removed by the script); throws when it
  // does not start.
  PostgresCluster(const std::filesystem::path& script, const std::filesystem::path& folder);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Makes an empty database; its connection URI.
  std::string create_database(const std::string& name) const;
  // Writes every dirty page out now, so that a run's play does not meet a
  // checkpoint of what came before it.
  void checkpoint() const;
  std::string version() const;
  // A database of the cluster that no store uses.
  const std::string& maintenance_uri() const { return maintenance_uri_; }

  // CPU time (user + system) of every process of the cluster: the live ones
  // (postmaster, background workers, one backend per connection) and those
  // that have ended (the postmaster's reaped children).
  double cpu_seconds() const;
  // Bytes under the data folder (tables, indexes, write-ahead log).
  std::uintmax_t data_bytes() const;

  // The cluster's running counts (pg_stat_database over every database,
  // pg_stat_statements, pg_stat_wal). Backends report them when they go
  // idle, within a second or two.
  struct Activity {
    std::int64_t commits = 0, rollbacks = 0;
    std::int64_t statements = 0;  // sent by clients, each a round trip
    std::int64_t wal_records = 0, wal_bytes = 0, wal_syncs = 0;
    double wal_sync_seconds = 0;  // time in fsync of the write-ahead log
  };
  Activity activity() const;

 private:
  std::string uri_for(const std::string& database) const;

  std::filesystem::path script_, folder_;
  std::string maintenance_uri_;
  pid_t postmaster_ = -1;
};
