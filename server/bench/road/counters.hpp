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
//
// With several server instances on one store, the counters are split into
// as many runs of consecutive ones (road1... on the first), each created and
// logged in through its instance, all instances at once.
std::vector<Counter> open_counters(boost::asio::io_context& io,
                                   const std::vector<boost::asio::ip::tcp::endpoint>& servers,
                                   const std::string& admin_token, std::size_t count);

// Which of `instances` the counter at `index` of `count` belongs to.
std::size_t instance_of(std::size_t index, std::size_t count, std::size_t instances);
