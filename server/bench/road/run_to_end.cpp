/*
 * Drives a batch of coroutines on one io_context and rethrows the first failure once the context
 * stops.
 */
#include "road/run_to_end.hpp"

void run_all(boost::asio::io_context& io, std::vector<boost::asio::awaitable<void>> work) {
  std::exception_ptr failure;
  for (auto& each : work)
    boost::asio::co_spawn(io, std::move(each), [&](std::exception_ptr error) {
      if (error && !failure) {
        failure = error;
        io.stop();
      }
    });
  // An earlier run leaves the context stopped, and run() would then return at once.
  io.restart();
  io.run();
  if (failure) std::rethrow_exception(failure);
}
