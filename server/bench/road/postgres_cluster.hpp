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

  // CPU time (user + system) of every process of the cluster: the live ones
  // (postmaster, background workers, one backend per connection) and those
  // that have ended (the postmaster's reaped children).
  double cpu_seconds() const;
  // Bytes under the data folder (tables, indexes, write-ahead log).
  std::uintmax_t data_bytes() const;

 private:
  std::string uri_for(const std::string& database) const;

  std::filesystem::path script_, folder_;
  std::string maintenance_uri_;
  pid_t postmaster_ = -1;
};
