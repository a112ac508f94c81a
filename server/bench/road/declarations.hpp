// The operator during play: declares the market's draws to be declared one
// after another at even intervals (Play::declaration_time), each once it has
// ended, the open half first and the close half two seconds later; the
// terminals stop betting on each before it ends and claim on it once it is
// complete. Ends before play does.
#pragma once
#include "road/awaitable.hpp"  // first: see there

#include "road/json_connection.hpp"
#include "road/play.hpp"

boost::asio::awaitable<void> declare_during_play(JsonConnection& admin, Play& play);
