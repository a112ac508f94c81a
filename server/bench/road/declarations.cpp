#include "road/declarations.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

asio::awaitable<void> declare_during_play(JsonConnection& admin, Play& play,
                                          std::chrono::steady_clock::time_point started) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  const auto& draws = play.market.draws;
  constexpr auto kBetweenHalves = std::chrono::seconds(2);
  const auto to_declare = play.market.declared_during_play;
  const auto interval = (play.until - started) / static_cast<int>(to_declare + 1);
  for (auto at = started + interval; play.declared < to_declare; at += interval) {
    timer.expires_at(at);
    co_await timer.async_wait(asio::use_awaitable);
    // One that would not be complete before play ends is left out.
    if (std::chrono::steady_clock::now() + kBetweenHalves >= play.until) break;
    const auto& draw = draws[play.declared];
    play.closed = play.declared + 1;
    co_await declare_result(admin, draw, false);
    timer.expires_after(kBetweenHalves);
    co_await timer.async_wait(asio::use_awaitable);
    co_await declare_result(admin, draw, true);
    ++play.declared;
  }
}
