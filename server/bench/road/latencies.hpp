// Response times by kind of request, and their table.
#pragma once
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The p-th (0 to 1) of sorted samples; 0 for none.
double percentile(const std::vector<double>& sorted, double p);

class Latencies {
 public:
  // The kinds, in the order the table lists them.
  explicit Latencies(std::initializer_list<std::string_view> kinds);
  void add(std::string_view kind, double milliseconds);
  std::size_t total() const;  // of every kind

  struct Summary {
    std::size_t answered = 0;
    double median = 0, p99 = 0;  // ms
  };
  Summary summary(std::string_view kind) const;

  // One row per kind: how many, per second over `seconds`, median, p99 and
  // the slowest.
  void print(std::ostream& out, double seconds) const;

 private:
  std::vector<std::pair<std::string, std::vector<double>>> kinds_;
};
