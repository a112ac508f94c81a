#pragma once
#include <cstdint>
#include <string>

namespace vantoria {

// One page of a server-paged list, counted from 1.
struct PageRequest {
  std::int64_t number = 1;
  std::int64_t length = 12;

  std::int64_t offset() const { return (number - 1) * length; }
};

// An inclusive range of local dates, "YYYY-MM-DD".
struct DateRange {
  std::string from;
  std::string to;
};

}  // namespace vantoria
