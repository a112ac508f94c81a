#pragma once
#include <cstdio>
#include <cstdlib>

// Stops the fuzzer when a reader breaks one of its promises, saying which;
// the input that did it is then saved as a finding.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "broken promise: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)
