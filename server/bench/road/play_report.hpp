// What the counters did in play: tickets, claims, refusals, response times.
#pragma once
#include "road/play.hpp"

void print_play(const PlayTally& tally, double seconds);
