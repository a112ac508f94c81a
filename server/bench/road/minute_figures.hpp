// Placements and claims minute by minute, to show a trend through play.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

class MinuteFigures {
 public:
  // `at`: seconds since play began.
  void placed(double at, double milliseconds);
  void claimed(double at, double milliseconds);

  // Per minute: tickets and claims per second, and both together (a
  // terminal with nothing to claim sells instead, so the two share one part
  // of the requests, which claims take more of as draws are declared);
  // median and p99 of their answers; then the last full minute against
  // the first.
  void print(double seconds) const;

 private:
  struct Minute {
    std::vector<double> placing, claiming;  // answer times, ms
  };
  Minute& minute_at(double at);

  std::vector<Minute> minutes_;
};
