// The real server binary, started on a free loopback port with a database
// folder of its own (or a PostgreSQL database named by its URI) and the
// admin interface on, and stopped with SIGTERM.
#pragma once
#include <sys/types.h>

#include <boost/asio/ip/tcp.hpp>
#include <filesystem>
#include <string>

class ServerProcess {
 public:
  // Waits until the server says where it listens; throws when it does not.
  // `database`: what the server gets as --db; empty: database_in(folder).
  ServerProcess(const std::filesystem::path& binary, const std::filesystem::path& folder,
                const std::string& admin_token, const std::string& time_zone, const std::string& database = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Where the server started on `folder` keeps its database.
  static std::filesystem::path database_in(const std::filesystem::path& folder) { return folder / "operator.db"; }

  pid_t pid() const { return pid_; }
  const std::string& url() const { return url_; }
  boost::asio::ip::tcp::endpoint endpoint() const { return endpoint_; }
  std::filesystem::path database() const { return database_; }

  // SIGTERM, then waits; the exit status (or 128 + signal).
  int stop();

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string url_;
  boost::asio::ip::tcp::endpoint endpoint_;
  std::filesystem::path database_;
};
