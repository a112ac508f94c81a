// The counters of the run, created through the admin interface and logged
// in.
#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <string>
#include <vector>

// Every counter of the bench has this password.
inline constexpr const char* kCounterPassword = "road bench password";

struct Counter {
  std::int64_t id = 0;
  std::string username;
  std::string token;  // of its login
};

// Each counter gets a play balance of one crore (the most one amount may
// be). A few are opened side by side, not many: the server hashes passwords
// one after another and refuses checks queued beyond 16. The connections
// used are closed again.
std::vector<Counter> open_counters(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& server,
                                   const std::string& admin_token, std::size_t count);
