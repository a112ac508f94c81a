/*
 * Prints the totals of a play as text, from tickets and claims through the rate in each slice and
 * the refusals to the latency and minute tables. Rates divide by the elapsed seconds passed in,
 * which must be above zero.
 */
#include "road/play_report.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

// Gives the %llu conversions the exact type they need, as std::uint64_t is unsigned long on some
// platforms.
unsigned long long whole(std::uint64_t n) { return n; }
double per_second(std::uint64_t n, double seconds) { return static_cast<double>(n) / seconds; }

}  // namespace

void print_play(const PlayTally& tally, double seconds) {
  // Money is held in hundredths and printed in whole rupees, the rest cut off: 12345 shows as 123.
  // A play without tickets averages 0.0 bets.
  std::printf("tickets: %llu placed, %.0f per second; %.1f bets per ticket on average, Rs. %lld staked\n",
              whole(tally.tickets), per_second(tally.tickets, seconds),
              tally.tickets ? static_cast<double>(tally.bets) / static_cast<double>(tally.tickets) : 0.0,
              static_cast<long long>(tally.staked / 100));
  std::printf("claims: %llu settled, %.0f per second; %llu won, Rs. %lld paid; ", whole(tally.claims),
              per_second(tally.claims, seconds), whole(tally.winning_claims), static_cast<long long>(tally.paid / 100));
  if (tally.wins_off_the_table == 0) std::printf("every win as the payout table gives it\n");
  else std::printf("%llu wins NOT as the payout table gives them\n", whole(tally.wins_off_the_table));
  std::printf("tickets per second in each %d s of play:", kSliceSeconds);
  for (std::size_t i = 0; i < tally.tickets_by_slice.size(); ++i) {
    // The last slice is shorter; answers in its final second are left out.
    const double slice = std::min<double>(kSliceSeconds, seconds - static_cast<double>(i * kSliceSeconds));
    if (slice >= 1) std::printf(" %.0f", per_second(tally.tickets_by_slice[i], slice));
  }
  std::printf("\n");
  if (tally.refusals.empty()) std::printf("refused: none\n");
  for (const auto& [what, count] : tally.refusals) std::printf("refused: %llu x %s\n", whole(count), what.c_str());
  // The latency table goes through std::cout while the rest uses printf, so each stream is flushed
  // before the other takes over.
  std::fflush(stdout);
  tally.latencies.print(std::cout, seconds);
  std::cout.flush();
  tally.by_minute.print(seconds);
}
