#pragma once
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <string>
#include <vector>

#include "domain/draw_result.hpp"
#include "domain/draw_schedule.hpp"

namespace vantoria {

class Services;
class Store;

// Declares a random result for every draw of today that has ended without
// one (within a second of its round end, and at once for draws missed while
// the server was down) and sends an operator message every ten minutes;
// both are announced to the connected counters.
class DemoScheduler {
 public:
  DemoScheduler(boost::asio::io_context& io, Services& services) : timer_(io), services_(services) {}

  void start();
  void stop() { timer_.cancel(); }

 private:
  boost::asio::awaitable<void> run();

  boost::asio::steady_timer timer_;
  Services& services_;
};

// One tick of the demo: declares the results due now and returns them.
// Exposed for tests.
struct DeclaredResult {
  Draw draw;
  std::string round_date;
  std::string market_name;
  DrawResult result;
};
std::vector<DeclaredResult> declare_due_results(Store& store);

}  // namespace vantoria
