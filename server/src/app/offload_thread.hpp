#pragma once
#include <utility>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <type_traits>

namespace vantoria {

// A thread of its own for work that must not run on the I/O threads: the
// database (one connection, so one thread) or password hashing. A
// coroutine awaits `run(work)` and resumes on its own executor with the
// result; exceptions thrown by the work are rethrown there.
class OffloadThread {
 public:
  // Deliberately not a coroutine itself: the work is moved straight into
  // the spawned one, so no coroutine keeps a by-value copy of it.
  template <class Work>
  auto run(Work work) -> boost::asio::awaitable<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    return boost::asio::co_spawn(
        pool_.get_executor(),
        [work = std::move(work)]() mutable -> boost::asio::awaitable<Result> { co_return work(); },
        boost::asio::use_awaitable);
  }

  void join() { pool_.join(); }

 private:
  boost::asio::thread_pool pool_{1};
};

}  // namespace vantoria
