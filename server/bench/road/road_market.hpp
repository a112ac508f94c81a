// The market the counters play on: draws whose round ends lie beyond the
// run, all but the last declared one after another during play (a draw with
// a declared result takes no more bets, so the last keeps betting open to
// the end). Every result is chosen at the start, so a terminal knows what
// each ticket must win once its draws are declared.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "domain/draw_result.hpp"
#include "road/json_connection.hpp"

struct PlannedDraw {
  std::int64_t game_id = 0;
  std::string open_pane, close_pane;
  vantoria::DrawResult result;  // complete
};

struct RoadMarket {
  std::int64_t id = 0;
  std::string today;  // the server's date: tickets and results are of this day
  std::vector<PlannedDraw> draws;
  std::size_t declared_during_play = 0;  // the first ones
};

boost::asio::awaitable<RoadMarket> set_up_market(JsonConnection& admin, std::size_t declared_during_play,
                                                 int play_seconds, std::mt19937_64& random);

// Declares the open half of the draw's result, or the whole result.
boost::asio::awaitable<void> declare_result(JsonConnection& admin, const PlannedDraw& draw, bool whole);
