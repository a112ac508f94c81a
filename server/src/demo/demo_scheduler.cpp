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

std::string post_random_message(Store& store) {
  const std::string message = kMessages[randombytes_uniform(kMessages.size())];
  store.markets.post_message(message, local_now());
  return message;
}

// What one tick declared and posted.
struct TickNews {
  std::vector<DeclaredResult> results;
  std::optional<std::string> message;
};

}  // namespace

std::vector<DeclaredResult> declare_due_results(Store& store) {
  const auto now = local_now();
  std::vector<DeclaredResult> declared;
  for (const auto& due : store.markets.ended_draws_without_complete_result(now)) {
    auto open_pane = random_pane();
    if (const auto half = store.markets.result(due.draw.game_id, due.round_date)) open_pane = half->triple;
    const auto result = *make_draw_result(open_pane, random_pane());
    store.markets.declare_result(due.draw.game_id, due.round_date, result, now);
    declared.push_back({due.draw, due.round_date, store.markets.market(due.draw.market_id)->name, result});
  }
  return declared;
}

void DemoScheduler::start() { boost::asio::co_spawn(timer_.get_executor(), run(), boost::asio::detached); }

boost::asio::awaitable<void> DemoScheduler::run() {
  for (int tick = 1;; ++tick) {
    try {
      const auto news = co_await services_.in_store([tick](Store& store) {
        TickNews news;
        // With several instances on one store, one of them runs the demo.
        if (!store.db().holds(ExclusiveWork::DemoSchedule)) return news;
        if (tick % kTicksBetweenMessages == 0) news.message = post_random_message(store);
        news.results = declare_due_results(store);
        return news;
      });
      for (const auto& declared : news.results)
        services_.live.announce_result(declared.result, declared.draw, declared.round_date, declared.market_name);
      if (news.message) services_.live.announce_message(*news.message, std::nullopt);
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
