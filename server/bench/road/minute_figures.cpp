/*
 * Files each answer time under the minute of play it arrived in, then prints a row per minute and
 * compares the last full minute with the first. Rates divide by the part of the minute that was
 * really played, so a short final minute can be read beside the others. Only full minutes enter
 * the closing comparison.
 */
#include "road/minute_figures.hpp"

#include <algorithm>
#include <cstdio>

#include "road/latencies.hpp"

namespace {

constexpr double kMinute = 60;

struct Summary {
  double per_second = 0, median = 0, p99 = 0;
};

// Takes its own copy to sort, since percentile needs ascending order. A minute without samples
// gives zeros.
Summary summary(std::vector<double> samples, double seconds) {
  std::sort(samples.begin(), samples.end());
  return {static_cast<double>(samples.size()) / seconds, percentile(samples, 0.5), percentile(samples, 0.99)};
}

// A first figure of zero gives 0 rather than a division by zero.
double ratio(double last, double first) { return first > 0 ? last / first : 0; }

}  // namespace

// Grows the list on demand: at = 125 gives index 2, and any skipped minutes become empty entries.
// Times before the start count in the first minute. The reference holds only until the list next
// grows, so callers use it at once.
MinuteFigures::Minute& MinuteFigures::minute_at(double at) {
  const auto index = static_cast<std::size_t>(std::max(0.0, at) / kMinute);
  if (minutes_.size() <= index) minutes_.resize(index + 1);
  return minutes_[index];
}

void MinuteFigures::placed(double at, double milliseconds) { minute_at(at).placing.push_back(milliseconds); }

void MinuteFigures::claimed(double at, double milliseconds) { minute_at(at).claiming.push_back(milliseconds); }

void MinuteFigures::print(double seconds) const {
  std::printf("by minute of play (placements and claims answered in it; ms):\n");
  std::printf("  %-8s %10s %10s %10s %12s %12s %12s %12s\n", "minute", "tickets/s", "claims/s", "both/s", "place p50",
              "place p99", "claim p50", "claim p99");
  std::vector<std::pair<Summary, Summary>> full;
  for (std::size_t i = 0; i < minutes_.size(); ++i) {
    // The last minute may be cut short by the end of play.
    const double length = std::min(kMinute, seconds - kMinute * static_cast<double>(i));
    // With 150 seconds of play the third minute has length 30 and is marked as part; with 120.4 it
    // would have 0.4 and is dropped, as are answers filed after the end, whose length is zero or
    // negative.
    if (length < 1) continue;
    const auto placing = summary(minutes_[i].placing, length);
    const auto claiming = summary(minutes_[i].claiming, length);
    std::printf("  %-8zu %10.0f %10.0f %10.0f %12.1f %12.1f %12.1f %12.1f%s\n", i + 1, placing.per_second,
                claiming.per_second, placing.per_second + claiming.per_second, placing.median, placing.p99,
                claiming.median, claiming.p99, length < kMinute ? " (part)" : "");
    // Exact comparison works here because std::min returns kMinute itself for a full minute.
    if (length == kMinute) full.emplace_back(placing, claiming);
  }
  if (full.size() < 2) return;
  const auto& [first_placing, first_claiming] = full.front();
  const auto& [last_placing, last_claiming] = full.back();
  std::printf(
      "last full minute / first: tickets/s %.2f, tickets and claims/s %.2f, place p99 %.2f, claim p99 %.2f\n",
      ratio(last_placing.per_second, first_placing.per_second),
      ratio(last_placing.per_second + last_claiming.per_second, first_placing.per_second + first_claiming.per_second),
      ratio(last_placing.p99, first_placing.p99), ratio(last_claiming.p99, first_claiming.p99));
}
