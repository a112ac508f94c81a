#include "demo/demo_scheduler.hpp"

#include <sodium.h>

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <iostream>

#include "app/services.hpp"
#include "demo/demo_data.hpp"

namespace vantoria {
namespace {

constexpr auto kTick = std::chrono::seconds(1);
constexpr int kTicksBetweenMessages = 600;

constexpr std::array kMessages{
    "Results are declared every 15 minutes. Play responsibly.",
    "New counters welcome! Ask your distributor about commission rates.",
    "Claim winning tickets at your counter with the barcode.",
    "Vantoria: for amusement only. You must be 18 or older to play.",
};

void post_random_message(Store& store) {
  store.markets.post_message(kMessages[randombytes_uniform(kMessages.size())], local_now());
}

}  // namespace

int declare_due_results(Store& store) {
  const auto now = local_now();
  int declared = 0;
  for (const auto& due : store.markets.ended_draws_without_complete_result(now)) {
    auto open_pane = random_pane();
    if (const auto half = store.markets.result(due.draw.game_id, due.round_date)) open_pane = half->triple;
    store.markets.declare_result(due.draw.game_id, due.round_date, *make_draw_result(open_pane, random_pane()), now);
    ++declared;
  }
  return declared;
}

void DemoScheduler::start() { boost::asio::co_spawn(timer_.get_executor(), run(), boost::asio::detached); }

boost::asio::awaitable<void> DemoScheduler::run() {
  for (int tick = 1;; ++tick) {
    try {
      co_await services_.in_store([tick](Store& store) {
        if (tick % kTicksBetweenMessages == 0) post_random_message(store);
        return declare_due_results(store);
      });
    } catch (const std::exception& error) {
      std::cerr << "demo scheduler: " << error.what() << std::endl;
    }
    timer_.expires_after(kTick);
    boost::system::error_code cancelled;
    co_await timer_.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, cancelled));
    if (cancelled) co_return;
  }
}

}  // namespace vantoria
