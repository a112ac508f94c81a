#include "domain/local_clock.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vantoria {

bool use_time_zone(const std::string& zone) {
  // The C library takes a zone it cannot find for UTC without a word, so the
  // name must lead to a compiled zone file first.
  if (zone.empty() || zone.find("..") != std::string::npos) return false;
  const char* folder = std::getenv("TZDIR");
  std::ifstream file(std::filesystem::path(folder ? folder : "/usr/share/zoneinfo") / zone, std::ios::binary);
  char magic[4] = {};
  if (!file.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != "TZif") return false;
  setenv("TZ", zone.c_str(), 1);
  tzset();
  return true;
}

LocalTime local_time_at(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  LocalTime time;
  time.epoch = moment;
  time.seconds_of_day = parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  time.date = text;
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  time.date_time = text;
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &parts);
  time.iso8601 = text;
  time.iso8601.insert(time.iso8601.size() - 2, ":");
  return time;
}

LocalTime local_time_on(const std::string& date, int seconds_of_day) {
  std::tm parts{};
  parts.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  parts.tm_mon = std::stoi(date.substr(5, 2)) - 1;
  parts.tm_mday = std::stoi(date.substr(8, 2));
  parts.tm_hour = seconds_of_day / 3600;
  parts.tm_min = seconds_of_day / 60 % 60;
  parts.tm_sec = seconds_of_day % 60;
  parts.tm_isdst = -1;
  return local_time_at(std::mktime(&parts));
}

LocalTime local_now() { return local_time_at(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())); }

}  // namespace vantoria
