/*
 * Reads the command line as pairs of name and value into ClientOptions, and answers whatever it
 * cannot accept with an exception that carries the usage text. Address and port are gathered
 * separately and joined into the endpoint once all pairs are read.
 */
#include "client_options.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace vantoria::load {
namespace {

constexpr const char* kUsage =
    "usage: live_load_client --port P [--host ADDRESS] [--sessions N] [--threads T] [--connecting N]\n"
    "  --host        the server's numeric address, default 127.0.0.1\n"
    "  --sessions    counters to hold, default 10000\n"
    "  --threads     I/O threads, default one per core\n"
    "  --connecting  handshakes under way at once per thread, default 200";

// Takes a whole decimal number from 1 up. from_chars stops at the first character that is no
// digit, so "12x" ends early and is refused, as are "", "-1", "0" and a number too large for
// size_t.
std::size_t positive(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) throw std::invalid_argument(kUsage);
  return value;
}

}  // namespace

ClientOptions parse_client_options(int argc, char** argv) {
  ClientOptions options;
  // hardware_concurrency() may return 0 when the count is unknown.
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  std::string host = "127.0.0.1";
  std::size_t port = 0;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    // A name in last place has no value: argv[i + 1] would be the null pointer that ends argv.
    if (i + 1 == argc) throw std::invalid_argument(kUsage);
    const std::string_view value = argv[i + 1];
    if (name == "--host") host = value;
    else if (name == "--port") port = positive(value);
    else if (name == "--sessions") options.sessions = positive(value);
    else if (name == "--threads") options.threads = static_cast<unsigned>(positive(value));
    else if (name == "--connecting") options.connecting = positive(value);
    else throw std::invalid_argument(kUsage);
  }
  boost::system::error_code malformed;
  const auto address = boost::asio::ip::make_address(host, malformed);
  // port is still 0 when --port was not given, which makes that option compulsory. The upper bound
  // has to precede the cast, which would turn 65536 into 0.
  if (malformed || port == 0 || port > 65535) throw std::invalid_argument(kUsage);
  options.server = {address, static_cast<unsigned short>(port)};
  return options;
}

}  // namespace vantoria::load
