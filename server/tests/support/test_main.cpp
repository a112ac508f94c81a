#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

// Draws in the tests lie minutes around "now"; a local zone in which it is
// about noon keeps them inside one day whenever the suite runs.
static void use_a_zone_where_it_is_about_noon() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int hours_ahead = 12 - utc.tm_hour;  // POSIX TZ offsets count westwards
  const std::string zone = "TEST" + std::to_string(-hours_ahead);
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

int main(int argc, char** argv) {
  use_a_zone_where_it_is_about_noon();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
