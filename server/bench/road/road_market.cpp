/*
 * Builds the market the benchmark bets on through admin requests, and later sends in the results.
 * set_up_market takes the server's date, creates the market, then creates the draws one by one,
 * storing each with the id the server gave it and two randomly picked panes. declare_result later
 * sends those stored panes, so what gets declared matches the result computed at set-up.
 */
#include "road/road_market.hpp"

#include <stdexcept>

#include "road/every_bet_number.hpp"

namespace asio = boost::asio;

namespace {

// Turns a refused answer into an exception that names the path, so callers can read fields such as
// market_id straight from the returned data.
asio::awaitable<nlohmann::json> admin_call(JsonConnection& admin, std::string_view path, const nlohmann::json& body) {
  const auto answer = co_await admin.post(path, body);
  if (!answer.succeeded()) throw std::runtime_error(std::string(path) + ": " + answer.message());
  co_return answer.data();
}

}  // namespace

asio::awaitable<RoadMarket> set_up_market(JsonConnection& admin, std::size_t declared_during_play, int play_seconds,
                                          std::mt19937_64& random) {
  RoadMarket market;
  const auto clock = co_await admin.get("/admin/clock");
  if (!clock.succeeded()) throw std::runtime_error("/admin/clock: " + clock.message());
  market.today = clock.data().at("date");
  const nlohmann::json new_market{{"name", "Road Market"}, {"bet_lock_time", 0}};
  market.id = (co_await admin_call(admin, "/admin/markets", new_market)).at("market_id");
  const auto& panes = every_pane();
  // Both bounds are inclusive, hence the - 1. The pane table must not be empty, or the unsigned
  // subtraction wraps.
  std::uniform_int_distribution<std::size_t> pick(0, panes.size() - 1);
  const auto draw_count = declared_during_play + 1;
  // The operator declares draw i at (i + 1) / (declared_during_play + 1) of
  // play (Play::declaration_time); it has ended by then, to the second. The
  // last stays open all through play.
  const double between_declarations = static_cast<double>(play_seconds) / static_cast<double>(draw_count);
  for (std::size_t i = 0; i < draw_count; ++i) {
    // With 600 seconds of play and 2 declared draws, draw_count is 3 and the spacing 200: the
    // offsets are 199, 399 and, for the last draw, 4200.
    const int end_offset = i < declared_during_play
                               ? static_cast<int>(between_declarations * static_cast<double>(i + 1)) - 1
                               : play_seconds + 3600;
    const nlohmann::json new_draw{
        {"market_id", market.id}, {"start_offset_seconds", -600}, {"end_offset_seconds", end_offset}};
    PlannedDraw draw;
    draw.game_id = (co_await admin_call(admin, "/admin/games", new_draw)).at("game_id");
    draw.open_pane = panes[pick(random)];
    draw.close_pane = panes[pick(random)];
    draw.result = *vantoria::make_draw_result(draw.open_pane, draw.close_pane);
    market.draws.push_back(draw);
  }
  market.declared_during_play = declared_during_play;
  co_return market;
}

asio::awaitable<void> declare_result(JsonConnection& admin, const PlannedDraw& draw, bool whole) {
  nlohmann::json body{{"game_id", draw.game_id}, {"triple", draw.open_pane}};
  if (whole) body["triple2"] = draw.close_pane;
  co_await admin_call(admin, "/admin/results", body);
}
