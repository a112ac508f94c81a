/*
 * Keeps every response time under its kind and works out the order statistics only when asked.
 * Samples stay in arrival order; summaries and the table sort copies of them. The kinds are fixed
 * at construction, and adding or summarising another one throws, so a mistyped name cannot lose
 * samples unnoticed.
 */
#include "road/latencies.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Rounds the position down and does not interpolate: with 10 samples, p = 0.99 gives 0.99 * 9 =
// 8.91, so index 8, the second largest. The caller must have sorted the samples in ascending
// order.
double percentile(const std::vector<double>& sorted, double p) {
  return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}

Latencies::Latencies(std::initializer_list<std::string_view> kinds) {
  for (const auto kind : kinds) kinds_.emplace_back(std::string(kind), std::vector<double>{});
}

void Latencies::add(std::string_view kind, double milliseconds) {
  for (auto& [name, samples] : kinds_)
    if (name == kind) return samples.push_back(milliseconds);
  throw std::logic_error("no latencies are kept for " + std::string(kind));
}

std::size_t Latencies::total() const {
  std::size_t sum = 0;
  for (const auto& [name, samples] : kinds_) sum += samples.size();
  return sum;
}

Latencies::Summary Latencies::summary(std::string_view kind) const {
  for (const auto& [name, samples] : kinds_) {
    if (name != kind) continue;
    auto sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    return {sorted.size(), percentile(sorted, 0.5), percentile(sorted, 0.99)};
  }
  throw std::logic_error("no latencies are kept for " + std::string(kind));
}

void Latencies::print(std::ostream& out, double seconds) const {
  char line[160];
  std::snprintf(line, sizeof line, "  %-16s %9s %9s %10s %10s %10s\n", "request", "answered", "per s", "median ms",
                "p99 ms", "max ms");
  out << line;
  // The pair is taken by value so that sorting leaves the stored samples alone; the slowest is
  // then the last.
  for (auto [name, samples] : kinds_) {
    std::sort(samples.begin(), samples.end());
    std::snprintf(line, sizeof line, "  %-16s %9zu %9.0f %10.2f %10.2f %10.2f\n", name.c_str(), samples.size(),
                  static_cast<double>(samples.size()) / seconds, percentile(samples, 0.5), percentile(samples, 0.99),
                  samples.empty() ? 0.0 : samples.back());
    out << line;
  }
}
