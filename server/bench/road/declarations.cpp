/*
 * Works through the draws at absolute times taken from the Play, so that the time each declaration
 * takes does not add up over the draws. play.declared is both the loop's position and the running
 * count.
 */
#include "road/declarations.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

asio::awaitable<void> declare_during_play(JsonConnection& admin, Play& play) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  const auto& draws = play.market.draws;
  constexpr auto kBetweenHalves = std::chrono::seconds(2);
  while (play.declared < play.market.declared_during_play) {
    const auto at = play.declaration_time(play.declared);
    // One that would not be complete before play ends is left out.
    if (at + kBetweenHalves >= play.until) break;
    timer.expires_at(at);
    co_await timer.async_wait(asio::use_awaitable);
    const auto& draw = draws[play.declared];
    co_await declare_result(admin, draw, false);
    timer.expires_after(kBetweenHalves);
    co_await timer.async_wait(asio::use_awaitable);
    co_await declare_result(admin, draw, true);
    // Counted only once the close half is in, so a half-declared draw does not show as declared.
    ++play.declared;
  }
}
