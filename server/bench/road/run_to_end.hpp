// Runs coroutines on the calling thread until they have ended, so that the
// benchmark goes from one phase to the next in plain order.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <exception>
#include <optional>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

// Every one to its end; the first failure stops them all and is thrown.
void run_all(boost::asio::io_context& io, std::vector<boost::asio::awaitable<void>> work);

// One, for its result.
template <class Result>
Result run_one(boost::asio::io_context& io, boost::asio::awaitable<Result> work) {
  std::optional<Result> result;
  std::exception_ptr failure;
  boost::asio::co_spawn(io, std::move(work), [&](std::exception_ptr error, Result made) {
    failure = error;
    if (!error) result = std::move(made);
  });
  io.restart();
  io.run();
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}
