#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <string>

namespace vantoria::load {

// What the load client is asked to do: how many counters to hold on which
// server, on how many threads.
struct ClientOptions {
  boost::asio::ip::tcp::endpoint server;  // a numeric address: loopback in practice
  std::size_t sessions = 10'000;
  unsigned threads = 1;
  // Handshakes under way at once on each thread; the rest wait their turn,
  // so that the server's accept queue never overflows.
  std::size_t connecting = 200;
};

// Reads `--port P [--host ADDRESS] [--sessions N] [--threads T]
// [--connecting N]`; throws std::invalid_argument with the usage on misuse.
ClientOptions parse_client_options(int argc, char** argv);

}  // namespace vantoria::load
