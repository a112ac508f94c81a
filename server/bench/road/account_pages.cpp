/*
 * Opens the pages for one counter after another and awaits each answer before the next request, so
 * the requests do not overlap. Each counter gets a connection of its own with its own token, and
 * the times gather in the caller's Latencies under the labels listed by account_page_latencies().
 * A refused request ends the coroutine with an exception.
 */
#include "road/account_pages.hpp"

#include <boost/asio/this_coro.hpp>
#include <ctime>
#include <stdexcept>

#include "domain/local_clock.hpp"
#include "road/json_connection.hpp"

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

// The first day of a range of `days` ending today, in the server's zone
// (this process uses the same one).
std::string first_day_of_last(int days) {
  // Today counts as one of the days, hence days - 1: for 30 days, on 30 January, this is 1
  // January.
  return vantoria::local_time_at(std::time(nullptr) - static_cast<std::time_t>(days - 1) * 86'400).date;
}

// The clock stops before the answer is checked, so a refused request is recorded too and then
// throws with the path and the server's message. The reference parameters may bind to temporaries,
// because the callers await the coroutine within the same expression.
asio::awaitable<void> timed(JsonConnection& connection, std::string_view path, const nlohmann::json& body,
                            Latencies& latencies, std::string_view kind) {
  const auto sent = Clock::now();
  const auto answer = co_await connection.post(path, body);
  latencies.add(kind, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  if (!answer.succeeded()) throw std::runtime_error(std::string(path) + ": " + answer.message());
}

}  // namespace

// The labels must match those passed to timed() below.
Latencies account_page_latencies() {
  return Latencies{"records today", "records 30 days", "business 30 d", "business 365 d", "commission 30 d"};
}

asio::awaitable<void> time_account_pages(const std::vector<Counter>& counters, asio::ip::tcp::endpoint server,
                                         const RoadMarket& market, Latencies& latencies) {
  const auto month = first_day_of_last(30);
  const auto year = first_day_of_last(365);
  for (const auto& counter : counters) {
    JsonConnection connection(co_await asio::this_coro::executor, server, counter.token);
    const auto user_id = std::to_string(counter.id);
    const auto records = [&](const std::string& from) {
      return nlohmann::json{{"page", 1},          {"length", 8},
                            {"user_id", user_id}, {"username", counter.username},
                            {"sub_user", ""},     {"market_id", std::to_string(market.id)},
                            {"from_date", from},  {"to_date", market.today}};
    };
    // Unlike records, not narrowed to a market, and with a length of 12 instead of 8.
    const auto dated = [&](const std::string& from) {
      return nlohmann::json{{"page", 1},          {"length", 12},
                            {"user_id", user_id}, {"username", counter.username},
                            {"from_date", from},  {"to_date", market.today}};
    };
    co_await timed(connection, "/api/counters/getBetHistory", records(market.today), latencies, "records today");
    co_await timed(connection, "/api/counters/getBetHistory", records(month), latencies, "records 30 days");
    co_await timed(connection, "/api/counters/getMyBusiness", dated(month), latencies, "business 30 d");
    co_await timed(connection, "/api/counters/getMyBusiness", dated(year), latencies, "business 365 d");
    co_await timed(connection, "/api/counters/getCommissionHistory", dated(month), latencies, "commission 30 d");
  }
}
