// A whole-number option of a benchmark's command line ("--seconds 5"), at
// least 1; the fallback when it is not given.
#pragma once
#include <algorithm>
#include <optional>
#include <string>

inline int command_option(int argc, char** argv, const std::string& name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return std::max(1, std::stoi(argv[i + 1]));
  return fallback;
}

// A text option ("--stores sqlite,postgres"); nothing when it is not given.
inline std::optional<std::string> text_option(int argc, char** argv, const std::string& name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return std::string(argv[i + 1]);
  return std::nullopt;
}
