#pragma once
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>

#include "domain/refusal.hpp"

namespace vantoria {

// A thread of its own for work that must not run on the I/O threads: the
// database (one connection, so one thread) or password hashing. A
// coroutine awaits `run(work)` and resumes on its own executor with the
// result; exceptions thrown by the work are rethrown there. With a bound,
// work beyond `max_queued` waiting or running is refused at once (Busy)
// rather than queued behind everyone else's.
class OffloadThread {
 public:
  explicit OffloadThread(std::size_t max_queued = std::numeric_limits<std::size_t>::max()) : max_queued_(max_queued) {}

  // Deliberately not a coroutine itself: the work is moved straight into
  // the spawned one, so no coroutine keeps a by-value copy of it.
  template <class Work>
  auto run(Work work) -> boost::asio::awaitable<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    if (queued_.fetch_add(1) >= max_queued_) {
      --queued_;
      throw Refusal(Refusal::Kind::Busy, "The server is busy. Please try again in a moment.");
    }
    return boost::asio::co_spawn(
        pool_.get_executor(),
        [this, work = std::move(work)]() mutable -> boost::asio::awaitable<Result> {
          struct Done {
            std::atomic<std::size_t>& queued;
            ~Done() { --queued; }
          } done{queued_};
          co_return work();
        },
        boost::asio::use_awaitable);
  }

  // Work that nobody awaits, in turn with the rest.
  template <class Work>
  void post(Work work) {
    boost::asio::post(pool_, std::move(work));
  }

  void join() { pool_.join(); }

 private:
  const std::size_t max_queued_;
  std::atomic<std::size_t> queued_{0};
  boost::asio::thread_pool pool_{1};
};

}  // namespace vantoria
